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

namespace {

constexpr int kMaxArtSide = 16384;  // pixels; anything larger is not art of this game

// An art file's pixels as RGBA8, rows from the top; empty with the reason in `error`.
std::vector<uint8_t> decodeArt(const std::filesystem::path& file, int& w, int& h, std::string& error) {
  std::vector<uint8_t> out;
  SDL_Surface* raw = IMG_Load(file.string().c_str());
  if (!raw) {
    error = IMG_GetError();
    return out;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(raw);
  if (!rgba) {
    error = std::string("unusable pixel format: ") + SDL_GetError();
    return out;
  }
  w = rgba->w;
  h = rgba->h;
  out.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int y = 0; y < h; ++y)
    std::memcpy(out.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                static_cast<size_t>(w) * 4);
  SDL_FreeSurface(rgba);
  return out;
}

enum class Header { Png, NotPng, Bad };

// Width and height from a PNG's signature and IHDR chunk, without decoding.
Header readPngSize(const std::filesystem::path& file, int& w, int& h, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "Couldn't open " + file.string();
    return Header::Bad;
  }
  unsigned char b[24] = {};
  in.read(reinterpret_cast<char*>(b), sizeof b);
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (in.gcount() < 8 || std::memcmp(b, kSignature, 8) != 0) return Header::NotPng;
  auto be32 = [&](int at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | uint32_t{b[at + 3]};
  };
  if (in.gcount() < 24 || be32(8) != 13 || std::memcmp(b + 12, "IHDR", 4) != 0) {
    error = "PNG header is cut short or has no IHDR chunk first";
    return Header::Bad;
  }
  uint32_t pw = be32(16), ph = be32(20);
  if (pw == 0 || ph == 0 || pw > kMaxArtSide || ph > kMaxArtSide) {
    error = "PNG size " + std::to_string(pw) + "x" + std::to_string(ph) + " is outside 1.." +
            std::to_string(kMaxArtSide) + " pixels a side";
    return Header::Bad;
  }
  w = static_cast<int>(pw);
  h = static_cast<int>(ph);
  return Header::Png;
}

}  // namespace

Assets::Assets(std::filesystem::path contentDir, Log& log)
    : dir_(std::move(contentDir)), log_(log), logHandle_(std::make_shared<Log*>(&log)) {}

Assets::~Assets() { *logHandle_ = nullptr; }

std::shared_ptr<const Texture> Assets::readArt(const std::string& name, const std::filesystem::path& file,
                                                std::string& error) {
  auto tex = std::make_shared<Texture>();
  tex->name = name;
  int w = 0, h = 0;
  Header header = Header::Png;
  if (auto it = pngSizes_.find(name); it != pngSizes_.end()) {
    std::tie(w, h) = it->second;
  } else if ((header = readPngSize(file, w, h, error)) == Header::Png) {
    pngSizes_[name] = {w, h};
  }
  switch (header) {
    case Header::Bad:
      return nullptr;
    case Header::NotPng:
      // Another format under a .png name: the decoder knows it; read it now.
      tex->rgba = decodeArt(file, w, h, error);
      if (tex->rgba.empty()) return nullptr;
      break;
    case Header::Png:
      tex->decode = [file, name, w, h, log = std::weak_ptr<Log*>(logHandle_)] {
        int dw = 0, dh = 0;
        std::string why;
        std::vector<uint8_t> px = decodeArt(file, dw, dh, why);
        if (!px.empty() && (dw != w || dh != h)) {
          why = "decoded " + std::to_string(dw) + "x" + std::to_string(dh) + " pixels, the header said " +
                std::to_string(w) + "x" + std::to_string(h);
          px.clear();
        }
        if (px.empty())
          if (auto l = log.lock(); l && *l)
            (*l)->error("sprite '" + name + "' could not be read from " + file.string() + ": " + why);
        return px;
      };
      break;
  }
  tex->width = w;
  tex->height = h;
  tex->id = nextTextureId();
  return tex;
}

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
  std::string error;
  auto tex = readArt(name, file, error);
  if (!tex) {
    failed_[name] = error;
    log_.error("sprite '" + name + "' could not be read from " + file.string() + ": " + error);
    return nullptr;
  }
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

size_t Assets::releaseUnused() {
  // Controllers first: their clips hold sprites.
  std::erase_if(controllers_, [](const auto& kv) { return kv.second.use_count() == 1; });
  // A sprite is in use when something holds it, or holds its texture alone (a raw image).
  return std::erase_if(sprites_, [](const auto& kv) {
    const SpriteRef& s = kv.second;
    return s.use_count() == 1 && (!s->texture || s->texture.use_count() == 1);
  });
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
