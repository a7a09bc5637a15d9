// Art and sound files by name. Sprites come from content/art/<name>.png with
// optional metadata in content/art/sprites.json ({"name": {"pivot": [x, y],
// "ppu": 100, "border": [l, b, r, t]}}); clips from content/audio/<name>.ogg|wav;
// animator controllers from content/animations/<name>.json.
//
// Most sprites live on atlas pages that the art tools pack (content/art/atlas.json
// names each sprite's page and rectangle, content/art/atlas/<page>.png): the
// sprites of a page share one texture, so the renderer draws them in one batch.
// A PNG of the sprite's own name wins over the atlas, so a loose file dropped in
// content/art works as it is.
//
// A sprite is read for its size only (the PNG header); its pixels are decoded when
// something first needs them (see Texture::pixels). What a scene loaded is kept
// while anything holds it: releaseUnused(), run at each scene switch once the old
// scene is gone, drops the sprites and controllers only this cache still holds,
// so a scene's textures go with it unless a persistent object keeps them.
#pragma once
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "platform/render/Sprite.h"

namespace cr {
struct AnimatorController;
}

namespace cr {

class Log;

class Assets {
 public:
  Assets(std::filesystem::path contentDir, Log& log);
  ~Assets();
  Assets(const Assets&) = delete;
  Assets& operator=(const Assets&) = delete;
  // A sprite by name; nullptr (and one logged error) when the file is missing or unreadable.
  SpriteRef sprite(const std::string& name);
  bool spriteExists(const std::string& name);
  // The art as a texture of its own (a field that stretches or maps a whole
  // texture): a loose file's texture, or the sprite's rectangle cut from its page.
  TextureRef texture(const std::string& name);
  std::filesystem::path audioFile(const std::string& clip) const;  // empty when missing
  // An animator controller by name; nullptr with the reason in `error` when the
  // file is missing or wrong (asked again, the same answer).
  std::shared_ptr<const AnimatorController> animatorController(const std::string& name, std::string& error);
  const std::filesystem::path& contentDir() const { return dir_; }
  uint64_t nextTextureId() { return ++textureIds_; }
  size_t loadedSprites() const { return sprites_.size(); }
  size_t loadedControllers() const { return controllers_.size(); }
  // Forgets the sprites (with their textures) and controllers nothing outside the
  // cache holds; returns how many sprites went. Asked again, they load afresh.
  size_t releaseUnused();

 private:
  void loadMeta();
  void loadAtlas();
  struct AtlasEntry {
    std::string page;
    int x = 0, y = 0, w = 0, h = 0;
  };
  const AtlasEntry* atlasEntry(const std::string& name);
  std::shared_ptr<const Texture> page(const std::string& page, std::string& error);
  std::shared_ptr<const Texture> readArt(const std::string& name, const std::filesystem::path& file,
                                         std::string& error);
  std::filesystem::path dir_;
  Log& log_;
  std::map<std::string, SpriteRef> sprites_;
  // PNG sizes by name, kept past a release: a sprite read again needs no file read until drawn.
  std::map<std::string, std::pair<int, int>> pngSizes_;
  std::map<std::string, std::string> failed_;
  bool metaLoaded_ = false;
  std::map<std::string, std::tuple<Vec2, float, std::array<float, 4>>> meta_;
  bool atlasLoaded_ = false;
  std::map<std::string, AtlasEntry> atlas_;
  std::map<std::string, std::pair<int, int>> pageSizes_;  // as the index declares them
  std::map<std::string, std::weak_ptr<const Texture>> pages_;
  std::map<std::string, TextureRef> cutTextures_;
  uint64_t textureIds_ = 0;
  std::map<std::string, std::shared_ptr<const AnimatorController>> controllers_;
  std::map<std::string, std::string> controllerErrors_;
  // Lets a texture that decodes after this cache is gone skip the log it can no longer reach.
  std::shared_ptr<Log*> logHandle_;
};

}  // namespace cr
