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
// something first needs them (see Texture::pixels).
//
// The art cache, keyed by file (a loose PNG or an atlas page, whose sprites
// all share its texture). What a scene uses stays while anything holds it.
// At a scene switch (sceneLoaded(), once the old scene is gone and the new one
// built) the art nothing else holds stays as recent art, and a later visit
// finds it, GPU copy included, without decoding or uploading again; while the
// decoded art in memory (4 bytes a pixel: pixels, decodes on the pool, GPU
// copies) is more than the budget (kDefaultCacheBudget), recent art goes, least
// recently used first (trim(), at each switch and after new uploads). Art in
// use always stays. Unused art with nothing decoded, and controllers nothing
// holds, go at each switch.
//
// Decoding ahead (on while a renderer draws, setDecodeAhead): prepareScene()
// lists on the worker pool the art a scene file names (its objects, the
// resources and animator controllers it refers to) and decodes it there, so
// the switch to it finds the pixels ready; the renderer uploads what is ready
// a slice at a time (readyToUpload). Prepared art is held until that scene is
// loaded. Art needed before its decode is done is taken from the pool at once
// (decoded on the spot if no worker has started it): nothing is ever drawn
// without its pixels. Errors are logged on the main thread when the pixels
// are first used, as without decoding ahead.
#pragma once
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/render/Sprite.h"

namespace cr {
struct AnimatorController;
class WorkerPool;
template <class R>
class Task;
}  // namespace cr

namespace cr {

class Log;

class Assets {
 public:
  // Decoded art kept in memory at most, unless the scene in use needs more (the
  // workshop holds up to ~40 MiB): the menu, the order screen and the loading
  // scene fit together (~33 MiB), on a small phone's share of memory.
  static constexpr size_t kDefaultCacheBudget = 32u << 20;

  // `pool`, when given, decodes ahead and must outlive this cache's prepares
  // (tasks in flight finish or run on the main thread when taken).
  Assets(std::filesystem::path contentDir, Log& log, WorkerPool* pool = nullptr);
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

  // The cache budget in decoded bytes: while the art decoded in memory (its
  // pixels, a decode on the pool, or a GPU copy) is more, the least recently
  // used art nothing holds goes. Art in use always stays.
  void setCacheBudget(size_t bytes) { budget_ = bytes; }
  size_t cacheBudget() const { return budget_; }
  // Decoded size of the art in memory, all of it / only what nothing outside the cache holds.
  size_t residentBytes() const;
  size_t unusedBytes() const;
  // Trims the cache to its budget (at each switch, and by the renderer before an
  // upload, with the `incoming` texture counted in).
  void trim(const Texture* incoming = nullptr);
  // How many sprites trims have let go (the renderer frees their GPU copies when it moves).
  long long evictions() const { return evictions_; }
  // At a scene switch, once the old scene is gone and `scene` is built: what
  // was prepared for it is let go (the scene holds it now), controllers
  // nothing holds go, and unused art is trimmed to the budget.
  void sceneLoaded(const std::string& scene);
  // Forgets the sprites (with their textures) and controllers nothing outside the
  // cache holds, whatever the budget; returns how many sprites went. Asked again, they load afresh.
  size_t releaseUnused();

  // Decoding ahead: only while on (and with a pool); off, prepareScene does nothing.
  void setDecodeAhead(bool on) { decodeAhead_ = on; }
  bool decodeAhead() const;
  // Starts listing and decoding the art of the scene `scene` (its file `file`)
  // on the pool. With `hold`, the art is held until that scene is next loaded
  // (asked again, the new listing replaces the old); without, the decodes only go to
  // the textures (the scene being loaded holds its own). The art of `shown`
  // (resource files that any scene can make on demand, such as a popup) is
  // listed too and held while that scene is shown, so the popup's first
  // showing finds its pictures decoded and uploaded.
  void prepareScene(const std::string& scene, const std::filesystem::path& file, bool hold = true,
                    const std::vector<std::string>& shown = {});
  // Sprites whose names start with one of these are left out of the prepares
  // started from now on: neither decoded ahead nor held (art the coming visit
  // will not show, such as the flavours not ordered). Drawn all the same, they
  // are decoded when first drawn.
  void setLeftOutOfPrepares(std::vector<std::string> prefixes) { leftOut_ = std::move(prefixes); }
  // Once a frame: takes in the scene listings that are done (never waits).
  void pump();
  // Prepared textures whose pixels are decoded and not uploaded yet, in the order listed.
  std::vector<TextureRef> readyToUpload() const;
  // Sound clips the prepared scenes name, taken once each (for the sound module to load ahead).
  std::vector<std::string> takePreparedClips();
  // Art whose pixels were needed before a decode ahead had them: decoded (or
  // waited for) on the main thread when first used.
  long long decodesOnTheSpot() const { return *lateDecodes_; }
  // Whether a prepared scene's listing is still out.
  bool preparing() const;
  // Whether decoding ahead still has work out: a listing, or held art not yet
  // decoded and uploaded (art whose decode failed is not waited for).
  bool workAhead() const;
  // Whether `scene` was prepared and is not loaded yet (or its listing is still out).
  bool prepared(const std::string& scene) const;

  // An art file's pixels, or the reason there are none.
  struct Decoded {
    std::vector<uint8_t> rgba;  // rows from the top; empty when the file could not be used
    std::string error;
  };
  // What a scene file names (listed on a worker).
  struct Listing {
    struct Art {
      std::string file;  // a loose PNG's name or an atlas page's
      int w = 0, h = 0;
      std::shared_ptr<Task<Decoded>> decode;  // null when the art was in memory already
    };
    std::vector<Art> art;
    std::vector<std::string> sprites;       // the sprite names that reached these files
    std::vector<std::string> shownSprites;  // those only the on-demand resources name
    std::vector<std::string> clips;
  };

 private:
  struct Slot;  // a texture's decode on the pool, shared with its decoder
  struct Prepare;
  // One art file's texture (a loose PNG's or an atlas page's).
  struct File {
    TextureRef texture;
    std::shared_ptr<Slot> slot;
    long long lastUsed = 0;  // the switch count when something last held it
  };
  void loadMeta();
  void loadAtlas();
  struct AtlasEntry {
    std::string page;
    int x = 0, y = 0, w = 0, h = 0;
  };
  const AtlasEntry* atlasEntry(const std::string& name);
  // A file's texture, cached (read from its header the first time).
  std::shared_ptr<const Texture> fileTexture(const std::string& file, std::string& error);
  std::shared_ptr<const Texture> readArt(const std::string& name, const std::filesystem::path& file,
                                         const std::shared_ptr<Slot>& slot, std::string& error);
  // Which files something outside the cache holds (a sprite of it, or its texture).
  std::map<std::string, bool> filesInUse() const;
  static bool resident(const File& f);
  void absorb(Prepare& p);
  void decodeAheadOf(File& f, const std::string& name, std::shared_ptr<Task<Decoded>> started, int w, int h);
  void forget(const std::string& file);  // the file's texture and the cached sprites on it
  // Drops the cached sprites nothing holds, but those on files in use (or with
  // something decoded, when `keepDecoded`).
  void dropSprites(bool keepDecoded);
  std::filesystem::path dir_;
  Log& log_;
  WorkerPool* pool_;
  bool decodeAhead_ = false;
  std::vector<std::string> leftOut_;  // sprite name prefixes prepares leave out
  std::map<std::string, SpriteRef> sprites_;
  std::map<std::string, File> files_;
  // PNG sizes by name, kept past a release: a sprite read again needs no file read until drawn.
  std::map<std::string, std::pair<int, int>> pngSizes_;
  std::map<std::string, std::string> failed_;
  bool metaLoaded_ = false;
  std::map<std::string, std::tuple<Vec2, float, std::array<float, 4>>> meta_;
  bool atlasLoaded_ = false;
  std::map<std::string, AtlasEntry> atlas_;
  std::map<std::string, std::pair<int, int>> pageSizes_;  // as the index declares them
  std::map<std::string, TextureRef> cutTextures_;
  uint64_t textureIds_ = 0;
  std::map<std::string, std::shared_ptr<const AnimatorController>> controllers_;
  std::map<std::string, std::string> controllerErrors_;
  size_t budget_ = kDefaultCacheBudget;
  long long switches_ = 0;
  long long evictions_ = 0;
  // Scene listings out on the pool, and the art held for each prepared scene
  // until that scene is loaded.
  struct Prepare {
    std::string scene;    // the scene prepared
    long long since = 0;  // the switch count when it was asked
    bool hold = true;
    std::shared_ptr<Task<Listing>> listing;  // null once taken in
    std::vector<SpriteRef> held;
    std::vector<SpriteRef> shown;  // the on-demand resources' art, for while the scene is shown
  };
  // The set of textures prepared art holds (held for a coming scene, or shown with this one).
  std::set<const Texture*> heldTextures() const;
  // Calls visit(file, its decode's result or nullptr while it runs) for each
  // held file decoded ahead and not uploaded yet, in file order, until it returns false.
  template <class Visit>
  void forEachHeldDecode(Visit&& visit) const;
  std::vector<Prepare> prepares_;
  std::vector<SpriteRef> shown_;  // the on-demand resources' art, held while the scene loaded last is shown
  std::string current_;           // that scene
  std::vector<std::string> preparedClips_;
  std::shared_ptr<long long> lateDecodes_;  // shared with the decoders (main thread only)
  // Lets a texture that decodes after this cache is gone skip the log it can no longer reach.
  std::shared_ptr<Log*> logHandle_;
};

}  // namespace cr
