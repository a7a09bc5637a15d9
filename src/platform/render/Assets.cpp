#include "platform/render/Assets.h"

#include <cstring>

#include <array>
#include <nlohmann/json.hpp>
#include <tuple>
#include <vector>

#include "platform/content/ContentFile.h"
#include "platform/content/ContentPath.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/net/ImageDecoder.h"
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
constexpr std::size_t kHeaderBytes = 64u << 10;  // enough for a PNG's header or a JPEG's segments to its frame

// Art is a PNG or a JPEG within the image file cap, 16384 pixels a side and
// 16 M pixels in all (64 MiB decoded), whatever its name says.
net::ImageLimits artLimits() { return {caps::kImageBytes, kMaxArtSide, kMaxArtSide, 16u << 20}; }

// An art file's pixels as RGBA8, rows from the top; empty with the reason in `error`.
std::vector<uint8_t> decodeArt(const std::filesystem::path& file, int& w, int& h, std::string& error) {
  std::string bytes;
  if (!readRegularFile(file, caps::kImageBytes, bytes, error)) return {};
  auto image = net::decodeImage(bytes, artLimits(), &error);
  if (!image) return {};
  w = image->width;
  h = image->height;
  return std::move(image->rgba);
}

// Width and height from the file's header, through the same check as every image, without decoding.
bool readArtSize(const std::filesystem::path& file, int& w, int& h, std::string& error) {
  std::string head;
  if (!readRegularFile(file, caps::kImageBytes, head, error, kHeaderBytes)) return false;
  auto header = net::readImageHeader(head, artLimits(), &error);
  if (!header) return false;
  w = header->width;
  h = header->height;
  return true;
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
  if (auto it = pngSizes_.find(name); it != pngSizes_.end()) {
    std::tie(w, h) = it->second;
  } else {
    if (!readArtSize(file, w, h, error)) return nullptr;
    pngSizes_[name] = {w, h};
  }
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
  tex->width = w;
  tex->height = h;
  tex->id = nextTextureId();
  return tex;
}

void Assets::loadMeta() {
  metaLoaded_ = true;
  auto file = dir_ / "art" / "sprites.json";
  if (!pathExists(file)) return;
  nlohmann::json doc;
  try {
    doc = SceneLoader::readJsonFile(file);
  } catch (const ContentError& e) {
    log_.error(e.what());
    return;
  }
  if (!doc.is_object()) {
    log_.error(file.string() + ": expected an object of sprite names");
    return;
  }
  // Each entry is checked alone: a bad one is named and left out (its sprite
  // keeps the defaults), and no value that cannot be drawn gets through.
  auto numbers = [](const nlohmann::json& v, size_t n, Range r, float* out) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
      if (!v[i].is_number() || !r.contains(v[i].get<double>())) return false;
      out[i] = v[i].get<float>();
    }
    return true;
  };
  for (auto& [name, m] : doc.items()) {
    float pivot[2] = {0.5f, 0.5f}, ppu[1] = {100}, border[4] = {0, 0, 0, 0};
    const char* bad = nullptr;
    if (!m.is_object()) bad = "an entry is an object";
    else if (m.contains("pivot") && !numbers(m["pivot"], 2, Range::between(-100, 100), pivot))
      bad = "pivot is [x, y] with values from -100 to 100";
    else if (m.contains("ppu") && !numbers(nlohmann::json::array({m["ppu"]}), 1, Range::positive(100000), ppu))
      bad = "ppu is a number above 0 and at most 100000";
    else if (m.contains("border") && !numbers(m["border"], 4, Range::nonNegative(16384), border))
      bad = "border is [left, bottom, right, top] with values from 0 to 16384";
    if (bad) {
      log_.error(file.string() + ": sprite '" + name + "': " + bad + "; the sprite keeps its defaults");
      continue;
    }
    meta_[name] = {Vec2{pivot[0], pivot[1]}, ppu[0], std::array<float, 4>{border[0], border[1], border[2], border[3]}};
  }
}

void Assets::loadAtlas() {
  atlasLoaded_ = true;
  auto file = dir_ / "art" / "atlas.json";
  if (!pathExists(file)) return;
  nlohmann::json doc;
  try {
    doc = SceneLoader::readJsonFile(file);
  } catch (const ContentError& e) {
    log_.error(e.what());
    return;
  }
  if (!doc.is_object() || !doc.contains("pages") || !doc["pages"].is_object() || !doc.contains("sprites") ||
      !doc["sprites"].is_object()) {
    log_.error(file.string() + ": expected an object with \"pages\" and \"sprites\"");
    return;
  }
  auto isInt = [](const nlohmann::json& v, int lo, int hi) {
    return v.is_number_integer() && v.get<long long>() >= lo && v.get<long long>() <= hi;
  };
  for (auto& [name, p] : doc["pages"].items()) {
    if (!isSafeContentName(name) || !p.is_object() || !p.contains("size") || !p["size"].is_array() ||
        p["size"].size() != 2 || !isInt(p["size"][0], 1, kMaxArtSide) || !isInt(p["size"][1], 1, kMaxArtSide)) {
      log_.error(file.string() + ": page '" + name + "': a page has a content name and \"size\": [w, h] of 1 to " +
                 std::to_string(kMaxArtSide) + " pixels; its sprites are left out");
      continue;
    }
    pageSizes_[name] = {p["size"][0].get<int>(), p["size"][1].get<int>()};
  }
  // A bad entry is named and left out: its sprite is then only found as a loose file.
  for (auto& [name, m] : doc["sprites"].items()) {
    const char* bad = nullptr;
    AtlasEntry e;
    if (!m.is_object() || !m.contains("page") || !m["page"].is_string() || !m.contains("rect") ||
        !m["rect"].is_array() || m["rect"].size() != 4)
      bad = "an entry is {\"page\": name, \"rect\": [x, y, w, h]}";
    else if (auto it = pageSizes_.find(m["page"].get<std::string>()); it == pageSizes_.end())
      bad = "its page is not among the pages";
    else {
      auto& r = m["rect"];
      auto [pw, ph] = it->second;
      if (!isInt(r[0], 0, pw - 1) || !isInt(r[1], 0, ph - 1) || !isInt(r[2], 1, pw) || !isInt(r[3], 1, ph) ||
          r[0].get<int>() + r[2].get<int>() > pw || r[1].get<int>() + r[3].get<int>() > ph)
        bad = "rect is [x, y, w, h] in pixels inside its page";
      else
        e = {it->first, r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
    }
    if (bad) {
      log_.error(file.string() + ": sprite '" + name + "': " + bad + "; it is left out of the atlas");
      continue;
    }
    atlas_[name] = std::move(e);
  }
}

const Assets::AtlasEntry* Assets::atlasEntry(const std::string& name) {
  if (!atlasLoaded_) loadAtlas();
  auto it = atlas_.find(name);
  return it == atlas_.end() ? nullptr : &it->second;
}

std::shared_ptr<const Texture> Assets::page(const std::string& name, std::string& error) {
  if (auto it = pages_.find(name); it != pages_.end())
    if (auto t = it->second.lock()) return t;
  auto tex = readArt(name, dir_ / "art" / (name + ".png"), error);
  if (!tex) return nullptr;
  auto [w, h] = pageSizes_[name];
  if (tex->width != w || tex->height != h) {
    error = "its page " + name + " is " + std::to_string(tex->width) + "x" + std::to_string(tex->height) +
            " pixels, the atlas index says " + std::to_string(w) + "x" + std::to_string(h);
    return nullptr;
  }
  pages_[name] = tex;
  return tex;
}

bool Assets::spriteExists(const std::string& name) {
  return pathExists(dir_ / "art" / (name + ".png")) || (isSafeContentName(name) && atlasEntry(name));
}

TextureRef Assets::texture(const std::string& name) {
  SpriteRef s = sprite(name);
  if (!s || !s->texture) return nullptr;
  const AtlasEntry* packed = pathExists(dir_ / "art" / (name + ".png")) ? nullptr : atlasEntry(name);
  if (!packed) return s->texture;
  if (auto it = cutTextures_.find(name); it != cutTextures_.end()) return it->second;
  // The rectangle's pixels, cut from the page when they are first needed.
  auto tex = std::make_shared<Texture>();
  tex->name = name;
  tex->width = s->w;
  tex->height = s->h;
  tex->id = nextTextureId();
  tex->decode = [file = dir_ / "art" / (packed->page + ".png"), r = *packed, name,
                 log = std::weak_ptr<Log*>(logHandle_)]() {
    int pw = 0, ph = 0;
    std::string why;
    std::vector<uint8_t> px = decodeArt(file, pw, ph, why), out;
    if (!px.empty() && (r.x + r.w > pw || r.y + r.h > ph)) why = "the page is smaller than the sprite's rectangle";
    else if (!px.empty()) {
      out.resize(static_cast<size_t>(r.w) * r.h * 4);
      for (int row = 0; row < r.h; ++row)
        std::memcpy(out.data() + static_cast<size_t>(row) * r.w * 4,
                    px.data() + (static_cast<size_t>(r.y + row) * pw + r.x) * 4, static_cast<size_t>(r.w) * 4);
    }
    if (out.empty())
      if (auto l = log.lock(); l && *l) (*l)->error("sprite '" + name + "' could not be cut from " + file.string() + ": " + why);
    return out;
  };
  cutTextures_[name] = tex;
  return tex;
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
  std::shared_ptr<const Texture> tex;
  const AtlasEntry* packed = pathExists(file) ? nullptr : atlasEntry(name);
  if (packed) {
    file = dir_ / "art" / (packed->page + ".png");
    tex = page(packed->page, error);
  } else {
    tex = readArt(name, file, error);
  }
  if (!tex) {
    failed_[name] = error;
    log_.error("sprite '" + name + "' could not be read from " + file.string() + ": " + error);
    return nullptr;
  }
  auto s = std::make_shared<Sprite>();
  s->name = name;
  if (packed) {
    s->x = packed->x, s->y = packed->y, s->w = packed->w, s->h = packed->h;
  } else {
    s->w = tex->width;
    s->h = tex->height;
  }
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
  std::erase_if(cutTextures_, [](const auto& kv) { return kv.second.use_count() == 1; });
  // A sprite is in use when something holds it, or holds its texture alone (a
  // raw image). The sprites of an atlas page all hold its texture: the page is
  // held from outside when it has more holders than cached sprites and cut
  // textures on it.
  std::map<const Texture*, long> inCache;
  for (const auto& [name, s] : sprites_)
    if (s->texture) ++inCache[s->texture.get()];
  auto heldOutside = [&](const SpriteRef& s) {
    return s->texture && s->texture.use_count() > inCache[s->texture.get()];
  };
  std::vector<std::string> unused;
  for (const auto& [name, s] : sprites_)
    if (s.use_count() == 1 && !heldOutside(s)) unused.push_back(name);
  for (const std::string& name : unused) sprites_.erase(name);
  return unused.size();
}

std::filesystem::path Assets::audioFile(const std::string& clip) const {
  if (!isSafeContentName(clip)) return {};
  // A sound is read whole into memory: only a regular file within the sound cap.
  for (const char* ext : {".ogg", ".wav"}) {
    auto f = dir_ / "audio" / (clip + ext);
    std::string why;
    if (pathExists(f)) return checkRegularFile(f, caps::kSoundBytes, why) ? f : std::filesystem::path();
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
  std::shared_ptr<const AnimatorController> c;
  if (!pathExists(file)) {
    error = "no animator controller '" + name + "' (" + file.string() + ")";
  } else {
    try {
      auto doc = SceneLoader::readJsonFile(file);
      std::string why;
      c = AnimatorController::parse(doc, name, *this, why);
      if (!c) error = file.string() + ": " + why;
    } catch (const ContentError& e) {
      error = e.what();
    }
  }
  if (c) controllers_[name] = c;
  else controllerErrors_[name] = error;
  return c;
}

}  // namespace cr
