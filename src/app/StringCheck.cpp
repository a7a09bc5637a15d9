/*
 * Validates the game's translations and measures whether each keyed text fits its box in every
 * language. Work runs in stages: the tables are compared with English, the texts of loaded objects
 * are copied into a list, and the list is then laid out with the real fonts, one result for each
 * text and table. The later stages lean on the earlier ones, because lookups that fall back to
 * English assume the keys were already checked. The list can also be hashed instead of measured,
 * and the report function drives the whole sequence over scenes and resources.
 */
#include "app/StringCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <map>

#include "platform/backends/sdl/FontLibrary.h"
#include "platform/content/ContentError.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/lang/Strings.h"
#include "platform/ui/Text.h"

namespace cr::app {

const std::vector<std::string> kCodeKeys = {"number.2", "number.3", "number.4", "number.5",
                                            "number.6", "number.7", "number.8", "number.9"};

namespace {
// What a placeholder may show: the keys of its possible values (the grown-up
// check's factors are number words).
const std::map<std::string, std::vector<std::string>>& placeholderValues() {
  // A placeholder in a measured text needs an entry here, or measureItem throws even when it is
  // set to keep going. The digest walks this map too, in its sorted order.
  static const std::map<std::string, std::vector<std::string>> values = {
      {"left", {"number.2", "number.3", "number.4", "number.5", "number.6", "number.7", "number.8", "number.9"}},
      {"right", {"number.2", "number.3", "number.4", "number.5", "number.6", "number.7", "number.8", "number.9"}},
  };
  return values;
}

// Throws std::out_of_range when English lacks the key as well. checkObject rules that out for a
// text's own key, and checkTables does so for the number words through kCodeKeys.
std::string textOf(const StringTable& t, const StringTable& english, const std::string& key) {
  auto it = t.texts.find(key);
  return it != t.texts.end() ? it->second : english.texts.at(key);
}
}  // namespace

StringCheck::StringCheck(Engine& e) : e_(e), fonts_(std::make_unique<FontLibrary>()) {}
// Defined here, where FontLibrary is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
StringCheck::~StringCheck() = default;

bool StringCheck::measured() { return fonts_->available(); }

void StringCheck::checkTables() {
  Strings& s = e_.strings();
  if (s.tables().empty()) return;
  const StringTable* en = s.fallback();
  if (!en)
    throw ContentError({s.tables().front().file.parent_path().string(), "", "", ""}, "there is no English table (en.json)");
  // Collected before any table is compared. These are sets, so a translation may reorder or repeat
  // placeholders freely.
  std::map<std::string, std::set<std::string>> wanted;  // English placeholders by key
  for (const auto& [key, text] : en->texts) {
    std::string error;
    wanted[key] = Strings::placeholders(text, error);
    if (!error.empty()) throw ContentError({en->file.string(), "", "", "texts." + key}, error);
  }
  for (const auto& t : s.tables()) {
    for (const auto& [key, text] : t.texts) {
      const ContentLocation at{t.file.string(), "", "", "texts." + key};
      auto w = wanted.find(key);
      if (w == wanted.end()) throw ContentError(at, "unknown key (English has no '" + key + "')");
      std::string error;
      auto names = Strings::placeholders(text, error);
      if (!error.empty()) throw ContentError(at, error);
      // The two loops together demand equal sets. If English has {left} and {right}, a text with
      // only {left} stops in the first loop, and one that adds {sum} stops in the second.
      for (const auto& n : w->second)
        if (!names.count(n)) throw ContentError(at, "the placeholder {" + n + "} is missing");
      for (const auto& n : names)
        if (!w->second.count(n)) throw ContentError(at, "the placeholder {" + n + "} is not one English has");
    }
  }
  // Only English must have these keys, since textOf falls back to it for the other tables.
  for (const auto& key : kCodeKeys)
    if (!en->texts.count(key))
      throw ContentError({en->file.string(), "", "", "texts"}, "the game needs a text for '" + key + "'");
}

void StringCheck::checkTexts(const std::string& file, const std::vector<SceneObject*>& objects) {
  for (const SceneObject* o : objects) checkObject(file, *o);
}

// Goes depth first, an object's own texts before its children's. Active state is not consulted, so
// texts hidden at load are checked too.
void StringCheck::checkObject(const std::string& file, const SceneObject& o) {
  for (const Text* t : o.getComponents<Text>()) {
    if (t->key.empty()) continue;
    const StringTable* en = e_.strings().fallback();
    if (!en || !en->texts.count(t->key))
      throw ContentError({file, o.path(), "Text", "key"}, "no English text for the key '" + t->key + "'");
    // Copied by value because the objects may be gone before measure() runs. The order must match
    // the fields of Item.
    items_.push_back({file, o.path(), t->key, t->fontSize, t->size, t->wrap, t->bold});
  }
  for (const auto& c : o.children()) checkObject(file, *c);
}

// The items stay in the list, so a second call would measure them again and append the same fits
// once more.
void StringCheck::measure() {
  if (items_.empty() || !measured()) return;
  for (const Item& item : items_) measureItem(item);
}

void StringCheck::measureItem(const Item& t) {
  Strings& s = e_.strings();
  const StringTable* en = s.fallback();
  const ContentLocation at{t.file, t.path, "Text", "key"};
  for (const auto& table : s.tables()) {
    std::string text = textOf(table, *en, t.key);
    std::string ignored;
    // Every letter of the text and of each placeholder value, each in the face that draws it.
    bool glyphs = true;
    for (const auto& name : Strings::placeholders(text, ignored)) {
      auto values = placeholderValues().find(name);
      if (values == placeholderValues().end())
        throw ContentError(at, "the placeholder {" + name + "} of '" + t.key + "' has no values to measure");
      // Its widest value in this language, as this text's font draws it.
      std::string widest;
      // Starts below zero so that the first value is taken even if it measures 0 pixels wide; on a
      // tie the earlier value stays.
      int widestPx = -1;
      for (const auto& k : values->second) {
        const std::string v = textOf(table, *en, k);
        glyphs = glyphs && fonts_->drawsAll(v, t.bold, fonts_->faceFor(v, t.bold));
        // The values are only compared with each other, so one fixed size serves whatever size the
        // text has.
        auto lines = fonts_->layout(fonts_->font(t.bold, 64, fonts_->faceFor(v, t.bold)), v, 0);
        int w = lines.empty() ? 0 : lines.front().widthPx;
        if (w > widestPx) widestPx = w, widest = v;
      }
      text = Strings::fill(text, {{name, widest}});
    }
    // Checked again on the filled text, whose face may differ from the one chosen for a value
    // alone.
    glyphs = glyphs && fonts_->drawsAll(text, t.bold, fonts_->faceFor(text, t.bold));
    const int px = std::clamp(static_cast<int>(std::lround(t.fontSize)), 4, 512);
    // Fonts open at whole pixel sizes, so this turns measured pixels back into box units. A font
    // size of 30.4 gives px 30 and about 1.0133 units per pixel.
    const float unitsPerPx = t.fontSize / static_cast<float>(px);
    TTF_Font* f = fonts_->font(t.bold, px, fonts_->faceFor(text, t.bold));
    // The wrap width in pixels. At font size 30.4, a box 300 wide allows 285 units, which is
    // 281.25 pixels, floored to 281.
    const int maxW = t.wrap ? static_cast<int>(std::floor(t.size.x * kFitWidth / unitsPerPx)) : 0;
    // A wrapping text passes at least 1, because 0 is what a text without wrap passes.
    auto lines = fonts_->layout(f, text, std::max(maxW, t.wrap ? 1 : 0));
    int widestPx = 0;
    for (const auto& l : lines) widestPx = std::max(widestPx, l.widthPx);
    const float skip = static_cast<float>(fonts_->lineSkip(f)) * unitsPerPx;
    TextFit fit;
    fit.language = table.code;
    fit.key = t.key;
    fit.where = t.file + ": " + t.path;
    fit.lines = static_cast<int>(lines.size());
    // The small addition keeps a box of exactly three line heights from dropping to two when the
    // division gives 2.99999.
    fit.maxLines = skip > 0 ? static_cast<int>(std::floor(t.size.y / skip + 1e-4f)) : 0;
    // A box without width gets a huge share, so its text never counts as fitting.
    fit.width = t.size.x > 0 ? static_cast<float>(widestPx) * unitsPerPx / t.size.x : 1e9f;
    fit.glyphs = glyphs;
    fit.fits = glyphs && fit.lines <= fit.maxLines && fit.width <= kFitWidth + 1e-4f;
    fits_.push_back(fit);
    // Tested before the size, since missing letters also clear fits and would otherwise be
    // reported as a text too large.
    if (!glyphs && !keepGoing_)
      throw ContentError(at, "the " + table.code + " text of '" + t.key + "' has letters its font cannot draw (" +
                                 table.file.filename().string() + ")");
    if (!fit.fits && !keepGoing_) {
      char buf[160];
      std::snprintf(buf, sizeof buf, "%d line(s), the box holds %d; widest line %.0f%% of the box's width (at most %.0f%%)",
                    fit.lines, fit.maxLines, fit.width * 100, kFitWidth * 100);
      throw ContentError(at, "the " + table.code + " text of '" + t.key + "' does not fit its box at font size " +
                                 std::to_string(px) + ": " + buf + " (" + table.file.filename().string() + ")");
    }
  }
}

uint64_t StringCheck::digest() {
  uint64_t h = 14695981039346656037ull;  // FNV-1a, 64 bits
  auto bytes = [&](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
  };
  auto str = [&](const std::string& v) {
    // The length goes in first, so "ab" then "c" hashes differently from "a" then "bc".
    const uint64_t n = v.size();
    bytes(&n, sizeof n);
    bytes(v.data(), v.size());
  };
  auto num = [&](auto v) { bytes(&v, sizeof v); };
  // The measure's own rules, and the files its fonts come from.
  str("text fit and letters 1");  // changed whenever the measure's rules change
  num(kFitWidth);
  const FontFiles files = findFontFiles();  // found, not opened
  for (const std::string* f : {&files.regular, &files.bold, &files.fallbackRegular, &files.fallbackBold}) {
    str(*f);
    // With an error code, a font file that is not there yields fixed error values to hash instead
    // of an exception.
    std::error_code ec;
    num(static_cast<uint64_t>(std::filesystem::file_size(*f, ec)));
    num(static_cast<int64_t>(std::filesystem::last_write_time(*f, ec).time_since_epoch().count()));
  }
  for (const auto& [name, values] : placeholderValues()) {
    str(name);
    for (const auto& v : values) str(v);
  }
  for (const auto& table : e_.strings().tables()) {
    str(table.code);
    for (const auto& [key, text] : table.texts) str(key), str(text);
  }
  // Call this after checkTexts has been given all the files; order counts, so the same texts in
  // another order give another digest.
  for (const Item& t : items_) {
    str(t.file), str(t.path), str(t.key);
    num(t.fontSize), num(t.size.x), num(t.size.y), num(t.wrap), num(t.bold);
  }
  return h;
}

std::string textFitReport(Engine& e, int& notFitting) {
  StringCheck check(e);
  // This only softens misfits and missing letters; broken tables, unknown keys and placeholders
  // without values still throw.
  check.keepGoing();
  check.checkTables();
  const auto& dir = e.config().contentDir;
  auto pointers = [](const std::vector<std::unique_ptr<SceneObject>>& owned) {
    std::vector<SceneObject*> out;
    out.reserve(owned.size());
    for (auto& o : owned) out.push_back(o.get());
    return out;
  };
  for (auto& name : e.buildOrder()) {
    SceneLoader loader(e);
    const auto file = dir / "scenes" / (name + ".json");
    // The loaded objects live only until this statement ends, which is enough because checkTexts
    // copies what it needs.
    check.checkTexts(file.string(), pointers(loader.loadFile(file)));
  }
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (std::filesystem::directory_iterator it(dir / "resources", ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") files.push_back(it->path());
  // Directory order is unspecified; sorting keeps the report's order the same between runs.
  std::sort(files.begin(), files.end());
  // The lookup gives one object, so its parent's children are walked to reach its siblings as
  // well.
  for (const auto& f : files)
    if (SceneObject* first = e.resource(f.stem().string()))
      check.checkTexts(f.string(), pointers(first->parent()->children()));
  check.measure();
  // Without a font there are no fits, so this stays 0 and the caller sees no failure.
  notFitting = 0;
  for (const auto& fit : check.fits()) notFitting += fit.fits ? 0 : 1;
  if (!check.measured()) return "no font found: the texts were not measured\n";
  return check.report();
}

std::string StringCheck::report() const {
  std::string out;
  int bad = 0;
  for (const auto& f : fits_) {
    char buf[96];
    // snprintf cuts an overlong key short rather than writing past the buffer; the location is
    // appended outside it and stays whole.
    std::snprintf(buf, sizeof buf, "%-6s %-26s %d/%d lines  %3.0f%% wide  ", f.language.c_str(), f.key.c_str(), f.lines,
                  f.maxLines, f.width * 100);
    out += std::string(buf) + (f.fits ? "fits      " : f.glyphs ? "DOES NOT FIT  " : "MISSING LETTERS  ") + f.where + "\n";
    bad += f.fits ? 0 : 1;
  }
  out += std::to_string(fits_.size()) + " texts measured, " + std::to_string(bad) + " do not fit\n";
  return out;
}

}  // namespace cr::app
