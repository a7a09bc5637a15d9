// The game's words in every language it speaks: one string table per language
// (content/strings/<code>.json), each a list of texts by key, keys named by what
// the text is ("exit.question"). English ("en") is the reference: it holds every
// key, and a key another table lacks shows its English text (with one warning
// naming it). A text may hold placeholders, "{name}", filled when it is shown.
//
// One table is the current language; changing it tells the listeners (the
// engine redraws every text and switches the voices), nothing restarts.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace cr {

class Log;

// The preference store key of the language a grown-up chose (a table code);
// absent: the device's language is followed.
inline constexpr const char* kLanguageKey = "Language";

struct StringTable {
  std::string code;  // "en", "pt-BR": the file's name
  std::string name;  // the language's own name for itself ("Deutsch")
  std::filesystem::path file;
  std::map<std::string, std::string> texts;
};

// Names and values of a text's placeholders, in the order they are given.
using TextArgs = std::vector<std::pair<std::string, std::string>>;

class Strings {
 public:
  static constexpr const char* kFallback = "en";

  explicit Strings(Log& log) : log_(log) {}

  // Reads every table in `dir`. Throws ContentError naming the file and key for
  // a broken table (not JSON, no "texts", a text that is not a string, a
  // "language" that is not its file's name). A missing folder leaves no tables.
  void load(const std::filesystem::path& dir);
  const std::vector<StringTable>& tables() const { return tables_; }
  const StringTable* table(const std::string& code) const;
  const StringTable* fallback() const { return table(kFallback); }

  // Makes `code` the current language; false (and nothing changes) when there
  // is no such table. Listeners run only when the language changed.
  bool select(const std::string& code);
  const std::string& language() const { return current_; }
  // Counts the changes of language: a text drawn for an older count is stale.
  uint64_t version() const { return version_; }
  void addChangeListener(std::function<void()> l) { listeners_.push_back(std::move(l)); }

  // The key's text in the current language; English when that table lacks it
  // (warned once per key and language); the key itself when English lacks it too.
  std::string text(const std::string& key);
  // The same with every "{name}" of `args` replaced by its value.
  std::string format(const std::string& key, const TextArgs& args);

  // The placeholder names of a text ("{left}" gives "left"); `error` tells of a
  // brace that opens no name or is never closed.
  static std::set<std::string> placeholders(const std::string& text, std::string& error);
  static std::string fill(std::string text, const TextArgs& args);

 private:
  const std::string* lookup(const std::string& code, const std::string& key) const;
  Log& log_;
  std::vector<StringTable> tables_;
  std::string current_ = kFallback;
  uint64_t version_ = 1;
  std::set<std::pair<std::string, std::string>> warned_;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace cr
