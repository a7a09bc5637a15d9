#include "platform/render/Assets.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <tuple>

#include "platform/content/ContentPath.h"
#include "platform/core/Log.h"
#include "platform/render/AnimatorController.h"

namespace cr {

SpriteRef makeSprite(std::shared_ptr<const Texture> tex, float ppu, Vec2 pivot, std::string name) {
  auto s = std::make_shared<Sprite>();
  s->name = name.empty() ? (tex ? tex->name : std::string()) : std::move(name);
  s->w = tex ? tex->width : 0;
  s->h = tex ? tex->height : 0;
  s->texture = std::move(tex);
  s->pixelsPerUnit = ppu > 0 ? ppu : 100;
  s->pivot = pivot;
  return s;
}

Assets::Assets(std::filesystem::path contentDir, Log& log) : dir_(std::move(contentDir)), log_(log) {}

void Assets::loadMeta() {
  metaLoaded_ = true;
  auto file = dir_ / "art" / "sprites.json";
  std::ifstream in(file);
  if (!in) return;
  try {
    auto doc = nlohmann::json::parse(in);
    for (auto& [name, m] : doc.items()) {
      Vec2 pivot{0.5f, 0.5f};
      float ppu = 100;
      std::array<float, 4> border{0, 0, 0, 0};
      if (m.contains("pivot")) pivot = {m["pivot"][0].get<float>(), m["pivot"][1].get<float>()};
      if (m.contains("ppu")) ppu = m["ppu"].get<float>();
      if (m.contains("border"))
        for (int i = 0; i < 4; ++i) border[i] = m["border"][i].get<float>();
      meta_[name] = {pivot, ppu, border};
    }
  } catch (const std::exception& e) {
    log_.error(file.string() + ": " + e.what());
  }
}

bool Assets::spriteExists(const std::string& name) const {
  return std::filesystem::exists(dir_ / "art" / (name + ".png"));
}

SpriteRef Assets::sprite(const std::string& name) {
  if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
  if (failed_.count(name)) return nullptr;
  if (!isSafeContentName(name)) {
    failed_[name] = "not a content name";
    log_.error("sprite '" + name + "' refused: names stay inside content/art (no '..', no absolute paths)");
    return nullptr;
  }
  if (!metaLoaded_) loadMeta();
  auto file = dir_ / "art" / (name + ".png");
  SDL_Surface* raw = IMG_Load(file.string().c_str());
  if (!raw) {
    failed_[name] = IMG_GetError();
    log_.error("sprite '" + name + "' could not be read from " + file.string() + ": " + failed_[name]);
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(raw);
  if (!rgba) {
    failed_[name] = SDL_GetError();
    log_.error("sprite '" + name + "' has an unusable pixel format");
    return nullptr;
  }
  auto tex = std::make_shared<Texture>();
  tex->width = rgba->w;
  tex->height = rgba->h;
  tex->name = name;
  tex->id = nextTextureId();
  tex->rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(tex->rgba.data() + static_cast<size_t>(y) * rgba->w * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  SDL_FreeSurface(rgba);
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->w = tex->width;
  s->h = tex->height;
  s->texture = tex;
  if (auto it = meta_.find(name); it != meta_.end()) {
    s->pivot = std::get<0>(it->second);
    s->pixelsPerUnit = std::get<1>(it->second);
    for (int i = 0; i < 4; ++i) s->border[i] = std::get<2>(it->second)[i];
  }
  sprites_[name] = s;
  return s;
}

std::filesystem::path Assets::audioFile(const std::string& clip) const {
  if (!isSafeContentName(clip)) return {};
  for (const char* ext : {".ogg", ".wav"}) {
    auto f = dir_ / "audio" / (clip + ext);
    if (std::filesystem::exists(f)) return f;
  }
  return {};
}

std::shared_ptr<const AnimatorController> Assets::animatorController(const std::string& name, std::string& error) {
  if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
  if (auto it = controllerErrors_.find(name); it != controllerErrors_.end()) {
    error = it->second;
    return nullptr;
  }
  if (!isSafeContentName(name)) {
    error = "animator controller name '" + name + "' must stay inside content/animations";
    controllerErrors_[name] = error;
    return nullptr;
  }
  auto file = dir_ / "animations" / (name + ".json");
  std::ifstream in(file);
  std::shared_ptr<const AnimatorController> c;
  if (!in) {
    error = "no animator controller '" + name + "' (" + file.string() + ")";
  } else {
    try {
      auto doc = nlohmann::json::parse(in);
      std::string why;
      c = AnimatorController::parse(doc, name, *this, why);
      if (!c) error = file.string() + ": " + why;
    } catch (const nlohmann::json::exception& e) {
      error = file.string() + ": " + e.what();
    }
  }
  if (c) controllers_[name] = c;
  else controllerErrors_[name] = error;
  return c;
}

}  // namespace cr
