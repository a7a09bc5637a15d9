/*
 * Turns the locale variables into an ordered list of language tags without repeats, then picks the
 * first table code that answers one. Both halves compare tags through normalise(), so case and
 * underscores make no difference, but match() returns the code as `available` spells it.
 */
#include "platform/lang/Locale.h"

#include <algorithm>
#include <cctype>

namespace cr::lang {

std::string normalise(const std::string& tag) {
  std::string t = tag.substr(0, tag.find_first_of(".@"));  // no codeset, no modifier
  std::replace(t.begin(), t.end(), '_', '-');
  const size_t dash = t.find('-');
  // Everything after the first dash goes to upper case, script names too: "zh_Hans" becomes
  // "zh-HANS".
  for (size_t i = 0; i < t.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    t[i] = static_cast<char>(dash != std::string::npos && i > dash ? std::toupper(c) : std::tolower(c));
  }
  return t;
}

std::vector<std::string> desktopLanguages(const std::function<const char*(const char*)>& env) {
  std::vector<std::string> out;
  auto add = [&](const std::string& tag) {
    std::string t = normalise(tag);
    if (t.empty() || t == "c" || t == "posix") return;
    if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
  };
  auto get = [&](const char* name) -> std::string {
    const char* v = env(name);
    return v ? v : "";
  };
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (locale = get(name); !locale.empty()) break;
  // As gettext reads it: LANGUAGE's list counts only when the locale is not "C".
  const std::string n = normalise(locale);
  if (n != "c" && n != "posix") {
    std::string list = get("LANGUAGE");
    // With "de:fr" the first colon is at 2, so "de" is added and start becomes 3; no colon
    // follows, so "fr" is added and the loop ends. Empty entries fall out in add().
    for (size_t start = 0; start <= list.size();) {
      size_t colon = list.find(':', start);
      add(list.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  // Last, as the least wanted: LANGUAGE "de:en" with LANG "de_DE.UTF-8" gives de, en, de-DE.
  add(locale);
  return out;
}

std::optional<std::string> match(const std::vector<std::string>& wanted, const std::vector<std::string>& available) {
  for (const auto& raw : wanted) {
    const std::string tag = normalise(raw);
    if (tag.empty()) continue;
    for (const auto& code : available)
      if (normalise(code) == tag) return code;
    const std::string language = tag.substr(0, tag.find('-'));
    for (const auto& code : available)  // the language alone, then any region of it
      if (normalise(code) == language) return code;
    // "pt-PT" takes "pt-BR" here, before the next wanted tag is tried at all.
    for (const auto& code : available)
      if (normalise(code).substr(0, normalise(code).find('-')) == language) return code;
  }
  return std::nullopt;
}

}  // namespace cr::lang
