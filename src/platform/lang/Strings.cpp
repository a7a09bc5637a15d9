/*
 * Loads and checks the string tables of a folder, then answers lookups by key, first in the
 * current language and then in English. load() refills the tables that every lookup searches, so
 * it has to run before select() can succeed. The text functions pass through lookup(), and
 * format() adds the placeholder values to what text() returned.
 */
#include "platform/lang/Strings.h"

#include <algorithm>

#include "platform/content/ContentError.h"
#include "platform/content/ContentFile.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Log.h"

namespace cr {

namespace {
// Tables are small; a folder with more files than languages anyone ships is a mistake.
constexpr size_t kMaxTables = 64;
constexpr std::size_t kMaxTableBytes = 256u << 10;
}  // namespace

void Strings::load(const std::filesystem::path& dir) {
  tables_.clear();
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // The error_code form does not throw on a folder that cannot be opened: the iterator equals
  // `end` and no files are found.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") files.push_back(it->path());
  // Directory order is unspecified; sorting keeps the order of tables(), and which broken file is
  // reported first, the same between runs.
  std::sort(files.begin(), files.end());
  if (files.size() > kMaxTables)
    throw ContentError({dir.string(), "", "", ""}, "more than " + std::to_string(kMaxTables) + " string tables");
  for (const auto& file : files) {
    const std::string label = file.string();
    json doc = SceneLoader::readJsonFile(file, kMaxTableBytes);
    if (!doc.is_object()) throw ContentError({label, "", "", ""}, "a string table is a JSON object");
    StringTable t;
    t.code = file.stem().string();
    t.file = file;
    if (!doc.contains("language") || !doc["language"].is_string() || doc["language"].get<std::string>() != t.code)
      throw ContentError({label, "", "", "language"}, "must be \"" + t.code + "\", the file's name");
    if (!doc.contains("name") || !doc["name"].is_string() || doc["name"].get<std::string>().empty())
      throw ContentError({label, "", "", "name"}, "must name the language in itself");
    t.name = doc["name"].get<std::string>();
    if (!doc.contains("texts") || !doc["texts"].is_object())
      throw ContentError({label, "", "", "texts"}, "must be an object of texts by key");
    for (auto& [key, value] : doc["texts"].items()) {
      if (!value.is_string()) throw ContentError({label, "", "", "texts." + key}, "a text must be a string");
      t.texts[key] = value.get<std::string>();
    }
    tables_.push_back(std::move(t));
  }
}

// The pointer is into tables_, so it is valid only until the next load().
const StringTable* Strings::table(const std::string& code) const {
  for (const auto& t : tables_)
    if (t.code == code) return &t;
  return nullptr;
}

bool Strings::select(const std::string& code) {
  if (!table(code)) return false;
  if (code == current_) return true;
  // Language and count change before the listeners run, so a listener that calls text() or
  // version() already gets the new ones.
  current_ = code;
  ++version_;
  for (auto& l : listeners_) l();
  return true;
}

const std::string* Strings::lookup(const std::string& code, const std::string& key) const {
  const StringTable* t = table(code);
  if (!t) return nullptr;
  auto it = t->texts.find(key);
  return it == t->texts.end() ? nullptr : &it->second;
}

std::string Strings::text(const std::string& key) {
  if (const std::string* s = lookup(current_, key)) return *s;
  // insert().second is true only the first time a pair is seen, which keeps a text drawn every
  // frame from filling the log.
  if (current_ != kFallback && warned_.insert({current_, key}).second)
    log_.warning("strings: '" + key + "' has no " + current_ + " text; English is shown");
  if (const std::string* s = lookup(kFallback, key)) return *s;
  if (warned_.insert({kFallback, key}).second) log_.warning("strings: no text for '" + key + "'");
  return key;
}

std::string Strings::format(const std::string& key, const TextArgs& args) { return fill(text(key), args); }

std::string Strings::fill(std::string text, const TextArgs& args) {
  for (const auto& [name, value] : args) {
    const std::string mark = "{" + name + "}";
    // The search resumes after the inserted value, so a value that contains its own mark, "{n}"
    // for n, cannot loop forever. A mark of a later argument inside that value is still replaced.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
      text.replace(at, mark.size(), value);
  }
  return text;
}

// `error` is written only on a failure, so the caller passes it in empty; the names found before
// the failure are still returned.
std::set<std::string> Strings::placeholders(const std::string& text, std::string& error) {
  std::set<std::string> names;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '}') {
      error = "a '}' closes no placeholder";
      return names;
    }
    if (text[i] != '{') continue;
    size_t end = text.find('}', i + 1);
    // A brace that is never closed gives an empty name, and so the same error as "{}".
    std::string name = end == std::string::npos ? std::string() : text.substr(i + 1, end - i - 1);
    bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    if (!plain) {
      error = "a '{' opens no placeholder name (write {name})";
      return names;
    }
    names.insert(name);
    // Jumps to the closing brace, so a '}' met at the top of the loop is always a stray one.
    i = end;
  }
  return names;
}

}  // namespace cr
