#include "platform/render/Assets.h"

#include <cstring>

#include <algorithm>
#include <array>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "platform/content/ContentFile.h"
#include "platform/content/ContentPath.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/WorkerPool.h"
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

constexpr int kMaxArtSide = 16384;               // pixels; anything larger is not art of this game
constexpr std::size_t kHeaderBytes = 64u << 10;  // enough for a PNG's header or a JPEG's segments to its frame

// Art is a PNG or a JPEG within the image file cap, 16384 pixels a side and
// 16 M pixels in all (64 MiB decoded), whatever its name says.
net::ImageLimits artLimits() { return {caps::kImageBytes, kMaxArtSide, kMaxArtSide, 16u << 20}; }

}  // namespace

struct Assets::Slot {
  std::shared_ptr<Task<Decoded>> task;  // main thread only; the task itself is shared with a worker
};

namespace {

// An art file's pixels as RGBA8, rows from the top; empty with the reason in `error`. Any thread.
std::vector<uint8_t> decodePicture(const std::filesystem::path& file, int& w, int& h, std::string& error) {
  std::string bytes;
  if (!readRegularFile(file, caps::kImageBytes, bytes, error)) return {};
  auto image = net::decodeImage(bytes, artLimits(), &error);
  if (!image) return {};
  w = image->width;
  h = image->height;
  return std::move(image->rgba);
}

// The same, when they have the size its header gave at load. Any thread.
Assets::Decoded decodeArt(const std::filesystem::path& file, int w, int h) {
  Assets::Decoded d;
  int dw = 0, dh = 0;
  d.rgba = decodePicture(file, dw, dh, d.error);
  if (!d.rgba.empty() && (dw != w || dh != h)) {
    d.error = "decoded " + std::to_string(dw) + "x" + std::to_string(dh) + " pixels, the header said " + std::to_string(w) +
              "x" + std::to_string(h);
    d.rgba.clear();
  }
  return d;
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

// What a scene file names, read on a worker: every string of the file that
// names a sprite (a loose file, or one on an atlas page: `pages`), a sound
// clip or an animator controller (whose frames are read too), and the
// resource files its "@Resource/path" references reach.
// A string that happens to match a file only costs a decode ahead; art read
// at run time by name is met by the cache, or decoded when first drawn. The
// decodes start here, in the order listed, for art not in `skip`.
Assets::Listing listScene(const std::filesystem::path& dir, const std::filesystem::path& file,
                          const std::vector<std::string>& shown, const std::map<std::string, std::string>& pages,
                          const std::set<std::string>& skip, const std::vector<std::string>& leftOut, WorkerPool* pool) {
  Assets::Listing out;
  bool walkingShown = false;  // sprites found now go to out.shownSprites
  std::set<std::string> seen, walked, files;
  std::function<void(const std::filesystem::path&)> walkFile;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& v) {
    if (v.is_structured()) {
      for (const auto& x : v) walk(x);
      return;
    }
    if (!v.is_string()) return;
    const std::string& s = v.get_ref<const std::string&>();
    if (s.empty() || !seen.insert(s).second) return;
    if (s[0] == '@') {
      std::string res = s.substr(1, s.find('/') == std::string::npos ? std::string::npos : s.find('/') - 1);
      if (isSafeContentName(res)) walkFile(dir / "resources" / (res + ".json"));
      return;
    }
    if (!isSafeContentName(s)) return;
    for (const auto& prefix : leftOut)
      if (s.starts_with(prefix)) return;
    // A sprite: a loose PNG of its name, or a rectangle of an atlas page.
    std::string art = s;
    if (!pathExists(dir / "art" / (s + ".png")))
      if (auto p = pages.find(s); p != pages.end()) art = p->second;
    if (auto png = dir / "art" / (art + ".png"); pathExists(png)) {
      (walkingShown ? out.shownSprites : out.sprites).push_back(s);
      if (!files.insert(art).second) return;
      Assets::Listing::Art a;
      std::string why;
      if (!readArtSize(png, a.w, a.h, why)) return;  // the load reports it
      a.file = art;
      if (pool && !skip.count(art)) {
        int w = a.w, h = a.h;
        a.decode = pool->submit<Assets::Decoded>([png, w, h] { return decodeArt(png, w, h); });
      }
      out.art.push_back(std::move(a));
      return;
    }
    if (pathExists(dir / "animations" / (s + ".json"))) walkFile(dir / "animations" / (s + ".json"));
    for (const char* ext : {".ogg", ".wav"})
      if (pathExists(dir / "audio" / (s + ext))) {
        out.clips.push_back(s);
        break;
      }
  };
  walkFile = [&](const std::filesystem::path& f) {
    if (!walked.insert(f.string()).second || !pathExists(f)) return;
    try {
      walk(SceneLoader::readJsonFile(f));
    } catch (const ContentError&) {
      // A broken file is the load's to report.
    }
  };
  walkFile(file);
  walkingShown = true;
  for (const auto& res : shown)
    if (isSafeContentName(res)) walkFile(dir / "resources" / (res + ".json"));
  return out;
}

}  // namespace

Assets::Assets(std::filesystem::path contentDir, Log& log, WorkerPool* pool)
    : dir_(std::move(contentDir)),
      log_(log),
      pool_(pool),
      lateDecodes_(std::make_shared<long long>(0)),
      logHandle_(std::make_shared<Log*>(&log)) {}

Assets::~Assets() { *logHandle_ = nullptr; }

std::shared_ptr<const Texture> Assets::readArt(const std::string& name, const std::filesystem::path& file,
                                               const std::shared_ptr<Slot>& slot, std::string& error) {
  auto tex = std::make_shared<Texture>();
  tex->name = name;
  int w = 0, h = 0;
  if (auto it = pngSizes_.find(name); it != pngSizes_.end()) {
    std::tie(w, h) = it->second;
  } else {
    if (!readArtSize(file, w, h, error)) return nullptr;
    pngSizes_[name] = {w, h};
  }
  // Main thread: the pixels decoded ahead when there is a decode on the pool
  // (waiting for it, or running it here if no worker has started it), else decoded now.
  tex->decode = [file, name, w, h, slot, log = std::weak_ptr<Log*>(logHandle_), late = lateDecodes_] {
    auto task = std::exchange(slot->task, nullptr);
    if (!task || !task->done()) ++*late;
    Decoded d = task ? task->take() : decodeArt(file, w, h);
    if (d.rgba.empty())
      if (auto l = log.lock(); l && *l)
        (*l)->error("sprite '" + name + "' could not be read from " + file.string() + ": " + d.error);
    return std::move(d.rgba);
  };
  tex->width = w;
  tex->height = h;
  tex->id = nextTextureId();
  return tex;
}

namespace {
// An optional art index: false when it is absent or unreadable (the reason is logged).
bool readOptionalJson(const std::filesystem::path& file, nlohmann::json& doc, Log& log) {
  if (!pathExists(file)) return false;
  try {
    doc = SceneLoader::readJsonFile(file);
    return true;
  } catch (const ContentError& e) {
    log.error(e.what());
    return false;
  }
}
}  // namespace

void Assets::loadMeta() {
  metaLoaded_ = true;
  auto file = dir_ / "art" / "sprites.json";
  nlohmann::json doc;
  if (!readOptionalJson(file, doc, log_)) return;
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
  nlohmann::json doc;
  if (!readOptionalJson(file, doc, log_)) return;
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
    if (!m.is_object() || !m.contains("page") || !m["page"].is_string() || !m.contains("rect") || !m["rect"].is_array() ||
        m["rect"].size() != 4)
      bad = "an entry is {\"page\": name, \"rect\": [x, y, w, h]}";
    else if (auto it = pageSizes_.find(m["page"].get<std::string>()); it == pageSizes_.end())
      bad = "its page is not among the pages";
    else {
      auto& r = m["rect"];
      auto [pw, ph] = it->second;
      if (!isInt(r[0], 0, pw - 1) || !isInt(r[1], 0, ph - 1) || !isInt(r[2], 1, pw) || !isInt(r[3], 1, ph) ||
          r[0].get<int>() + r[2].get<int>() > pw || r[1].get<int>() + r[3].get<int>() > ph)
        bad = "rect is [x, y, w, h] in pixels inside its page";
      else e = {it->first, r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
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

bool Assets::spriteExists(const std::string& name) {
  return pathExists(dir_ / "art" / (name + ".png")) || (isSafeContentName(name) && atlasEntry(name));
}

std::shared_ptr<const Texture> Assets::fileTexture(const std::string& file, std::string& error) {
  if (auto it = files_.find(file); it != files_.end()) return it->second.texture;
  auto slot = std::make_shared<Slot>();
  auto tex = readArt(file, dir_ / "art" / (file + ".png"), slot, error);
  if (!tex) return nullptr;
  if (auto page = pageSizes_.find(file); page != pageSizes_.end()) {
    auto [w, h] = page->second;
    if (tex->width != w || tex->height != h) {
      error = "its page " + file + " is " + std::to_string(tex->width) + "x" + std::to_string(tex->height) +
              " pixels, the atlas index says " + std::to_string(w) + "x" + std::to_string(h);
      return nullptr;
    }
  }
  files_[file] = {tex, slot, switches_};
  return tex;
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
  tex->decode = [file = dir_ / "art" / (packed->page + ".png"), r = *packed, name, log = std::weak_ptr<Log*>(logHandle_)]() {
    int pw = 0, ph = 0;
    std::string why;
    std::vector<uint8_t> px = decodePicture(file, pw, ph, why), out;
    if (!px.empty() && (r.x + r.w > pw || r.y + r.h > ph)) why = "the page is smaller than the sprite's rectangle";
    else if (!px.empty()) {
      out.resize(static_cast<size_t>(r.w) * r.h * 4);
      for (int row = 0; row < r.h; ++row)
        std::memcpy(out.data() + static_cast<size_t>(row) * r.w * 4,
                    px.data() + (static_cast<size_t>(r.y + row) * pw + r.x) * 4, static_cast<size_t>(r.w) * 4);
    }
    if (out.empty())
      if (auto l = log.lock(); l && *l)
        (*l)->error("sprite '" + name + "' could not be cut from " + file.string() + ": " + why);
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
  const AtlasEntry* packed = pathExists(file) ? nullptr : atlasEntry(name);
  if (packed) file = dir_ / "art" / (packed->page + ".png");
  auto tex = fileTexture(packed ? packed->page : name, error);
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

// A file is in use when something outside the cache holds one of its sprites,
// or its texture (a raw image holds one alone): the texture then has more
// holders than the cache's own (its file entry and the cached sprites on it).
std::map<std::string, bool> Assets::filesInUse() const {
  std::map<const Texture*, std::string> fileByTexture;
  std::map<std::string, long> inCache;
  std::map<std::string, bool> used;
  for (const auto& [name, f] : files_) {
    fileByTexture[f.texture.get()] = name;
    inCache[name] = 1;
    used[name] = false;
  }
  for (const auto& [name, s] : sprites_) {
    auto it = fileByTexture.find(s->texture.get());
    if (it == fileByTexture.end()) continue;
    ++inCache[it->second];
    if (s.use_count() > 1) used[it->second] = true;
  }
  for (const auto& [name, f] : files_)
    if (f.texture.use_count() > inCache[name]) used[name] = true;
  return used;
}

bool Assets::resident(const File& f) {
  const Texture* t = f.texture.get();
  return t && (t->uploaded || t->pixelsInMemory() || f.slot->task);
}

size_t Assets::residentBytes() const {
  size_t n = 0;
  for (const auto& [name, f] : files_)
    if (resident(f)) n += f.texture->bytes();
  return n;
}

size_t Assets::unusedBytes() const {
  auto used = filesInUse();
  size_t n = 0;
  for (const auto& [name, f] : files_)
    if (!used[name] && resident(f)) n += f.texture->bytes();
  return n;
}

void Assets::forget(const std::string& file) {
  auto it = files_.find(file);
  if (it == files_.end()) return;
  const Texture* t = it->second.texture.get();
  std::erase_if(sprites_, [&](const auto& kv) { return kv.second->texture.get() == t; });
  files_.erase(it);
}

void Assets::dropSprites(bool keepDecoded) {
  auto used = filesInUse();
  std::set<const Texture*> keep;
  for (const auto& [name, f] : files_)
    if (used[name] || (keepDecoded && resident(f))) keep.insert(f.texture.get());
  std::erase_if(sprites_,
                [&](const auto& kv) { return kv.second.use_count() == 1 && !keep.count(kv.second->texture.get()); });
}

size_t Assets::releaseUnused() {
  // Controllers first: their clips hold sprites.
  std::erase_if(controllers_, [](const auto& kv) { return kv.second.use_count() == 1; });
  std::erase_if(cutTextures_, [](const auto& kv) { return kv.second.use_count() == 1; });
  size_t before = sprites_.size();
  dropSprites(false);
  auto used = filesInUse();
  for (const auto& [name, u] : used)
    if (!u) forget(name);
  return before - sprites_.size();
}

void Assets::sceneLoaded(const std::string& scene) {
  // The popups the new scene can show are held while it is; the old scene's let go.
  std::vector<SpriteRef> shown;
  for (Prepare& p : prepares_)
    if (p.scene == scene && !p.listing) shown.insert(shown.end(), p.shown.begin(), p.shown.end());
  shown_ = std::move(shown);
  current_ = scene;
  // What was prepared for this scene, the scene holds now.
  std::erase_if(prepares_, [&](const Prepare& p) { return !p.listing && p.scene == scene; });
  for (Prepare& p : prepares_)
    if (p.scene == scene) p.held.clear();
  ++switches_;
  std::erase_if(controllers_, [](const auto& kv) { return kv.second.use_count() == 1; });
  std::erase_if(cutTextures_, [](const auto& kv) { return kv.second.use_count() == 1; });
  auto used = filesInUse();
  for (auto& [name, f] : files_)
    if (used[name]) f.lastUsed = switches_;
  trim();
}

void Assets::trim(const Texture* incoming) {
  // Sprites nothing holds on files nothing holds and nothing decoded of, and
  // such files, are not worth keeping.
  dropSprites(true);
  auto used = filesInUse();
  std::vector<std::pair<long long, std::string>> unused;
  size_t bytes = 0, extra = incoming ? incoming->bytes() : 0;
  for (auto& [name, f] : files_) {
    if (f.texture.get() == incoming && resident(f)) extra = 0;  // counted with the rest
    if (!resident(f)) {
      if (!used[name]) unused.push_back({-1, name});  // nothing decoded: goes whatever the budget
      continue;
    }
    bytes += f.texture->bytes();
    if (!used[name]) unused.push_back({f.lastUsed, name});
  }
  bytes += extra;
  // Least recently used first; among equals, by name, so a trim is the same in every run.
  std::sort(unused.begin(), unused.end());
  for (const auto& [when, name] : unused) {
    if (when >= 0 && bytes <= budget_) break;
    if (when >= 0) {
      bytes -= files_.at(name).texture->bytes();
      ++evictions_;
    }
    forget(name);
  }
}

bool Assets::decodeAhead() const { return decodeAhead_ && pool_ && pool_->inBackground(); }

bool Assets::preparing() const {
  return std::any_of(prepares_.begin(), prepares_.end(), [](const Prepare& p) { return p.listing != nullptr; });
}

bool Assets::prepared(const std::string& scene) const {
  return std::any_of(prepares_.begin(), prepares_.end(), [&](const Prepare& p) { return p.scene == scene; });
}

void Assets::prepareScene(const std::string& scene, const std::filesystem::path& file, bool hold,
                          const std::vector<std::string>& shown) {
  if (!decodeAhead()) return;
  // Art in memory, on the GPU or already decoding is not decoded again.
  std::set<std::string> skip;
  for (const auto& [name, f] : files_) {
    const Texture* t = f.texture.get();
    if (t->uploaded || t->pixelsInMemory() || t->decodeRan() || f.slot->task) skip.insert(name);
  }
  std::map<std::string, std::string> pages;
  if (!atlasLoaded_) loadAtlas();
  for (const auto& [name, a] : atlas_) pages[name] = a.page;
  std::erase_if(prepares_, [&](const Prepare& p) { return p.scene == scene; });
  Prepare p;
  p.scene = scene;
  p.since = switches_;
  p.hold = hold;
  p.listing =
      pool_->submit<Listing>([dir = dir_, file, shown, pages = std::move(pages), skip = std::move(skip), leftOut = leftOut_,
                              pool = pool_] { return listScene(dir, file, shown, pages, skip, leftOut, pool); });
  prepares_.push_back(std::move(p));
}

void Assets::pump() {
  for (Prepare& p : prepares_)
    if (p.listing && p.listing->done()) absorb(p);
  // A prepare that holds nothing is done once taken in.
  std::erase_if(prepares_, [&](const Prepare& p) { return !p.listing && p.held.empty() && p.shown.empty(); });
}

void Assets::absorb(Prepare& p) {
  Listing listing = std::exchange(p.listing, nullptr)->take();
  const bool hold = p.hold;
  for (auto& a : listing.art) pngSizes_.try_emplace(a.file, a.w, a.h);  // the listing read the headers
  for (const auto& name : listing.sprites)
    if (SpriteRef s = sprite(name); s && hold) p.held.push_back(s);
  // A scene loaded before its listing came in holds its popups' art from now on.
  const bool shownNow = p.scene == current_ && switches_ > p.since;
  for (const auto& name : listing.shownSprites)
    if (SpriteRef s = sprite(name)) (shownNow ? shown_ : p.shown).push_back(s);
  for (auto& a : listing.art)
    if (auto f = files_.find(a.file); f != files_.end()) decodeAheadOf(f->second, a.file, std::move(a.decode), a.w, a.h);
  for (auto& c : listing.clips)
    if (std::find(preparedClips_.begin(), preparedClips_.end(), c) == preparedClips_.end())
      preparedClips_.push_back(std::move(c));
}

void Assets::decodeAheadOf(File& f, const std::string& name, std::shared_ptr<Task<Decoded>> started, int w, int h) {
  const Texture* t = f.texture.get();
  if (!t->decode || t->uploaded || t->pixelsInMemory() || t->decodeRan() || f.slot->task) return;
  // A file that changed size since the texture was made is decoded against the texture's size (and refused).
  if (!started || w != t->width || h != t->height) {
    auto file = dir_ / "art" / (name + ".png");
    int tw = t->width, th = t->height;
    started = pool_->submit<Decoded>([file, tw, th] { return decodeArt(file, tw, th); });
  }
  f.slot->task = std::move(started);
}

std::set<const Texture*> Assets::heldTextures() const {
  std::set<const Texture*> held;
  for (const Prepare& p : prepares_) {
    for (const SpriteRef& s : p.held) held.insert(s->texture.get());
    for (const SpriteRef& s : p.shown) held.insert(s->texture.get());
  }
  for (const SpriteRef& s : shown_) held.insert(s->texture.get());
  return held;
}

template <class Visit>
void Assets::forEachHeldDecode(Visit&& visit) const {
  // Asked every drawn frame: the held set is only made once some file has a
  // decode that is not uploaded yet.
  std::set<const Texture*> held;
  bool listed = false;
  for (const auto& [name, f] : files_) {
    if (!f.slot->task || f.texture->uploaded) continue;
    if (!listed) held = heldTextures(), listed = true;
    if (held.count(f.texture.get()) && !visit(f, f.slot->task->peek())) return;
  }
}

std::vector<TextureRef> Assets::readyToUpload() const {
  std::vector<TextureRef> out;
  forEachHeldDecode([&](const File& f, const Decoded* d) {
    // Only good pixels go ahead; a file that failed is met (and reported) where it is drawn.
    if (d && !d->rgba.empty()) out.push_back(f.texture);
    return true;
  });
  return out;
}

bool Assets::workAhead() const {
  if (preparing()) return true;
  bool pending = false;
  forEachHeldDecode([&](const File&, const Decoded* d) {
    pending = !d || !d->rgba.empty();  // still decoding, or decoded and not uploaded
    return !pending;
  });
  return pending || !preparedClips_.empty();
}

std::vector<std::string> Assets::takePreparedClips() { return std::exchange(preparedClips_, {}); }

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
