// The string tables: a key's text in the current language, English when that
// table lacks it (warned once), placeholders; and which table a device's
// locale or browser languages pick.
#include <gtest/gtest.h>

#include <map>

#include "platform/content/ContentError.h"
#include "platform/core/Log.h"
#include "platform/lang/Locale.h"
#include "platform/lang/Strings.h"
#include "support/Fixture.h"

namespace cr {
namespace {

// Loads small JSON tables from a temporary directory into Strings and checks what lookups return,
// what listeners hear and what the Log holds; malformed tables must end in a ContentError.
// Placeholder parsing and filling are checked as static functions, without any table. The locale
// tests run on plain data: desktopLanguages reads its variables through a lookup passed in, and
// match chooses from a fixed list of codes. In the first test the order of steps matters, because
// the log has to be empty before the fallback lookups write to it.
TEST(Strings, TheCurrentLanguageThenEnglishWarnedOnceThenTheKeyItself) {
  crtest::TempContent c;
  c.write("strings/en.json", R"({"language": "en", "name": "English",
    "texts": {"exit.question": "Leave the game?", "q": "{left} times {right}?", "only.en": "English only"}})");
  c.write("strings/de.json", R"({"language": "de", "name": "Deutsch",
    "texts": {"exit.question": "Spiel verlassen?", "q": "{left} mal {right}?"}})");
  Log log;
  Strings s(log);
  s.load(c.dir() / "strings");
  ASSERT_EQ(s.tables().size(), 2u);
  int changes = 0;
  s.addChangeListener([&] { ++changes; });
  // The listener is already registered, so the count of 1 after the next select also proves that
  // this refused one notified nobody.
  EXPECT_FALSE(s.select("fr")) << "no such table";
  EXPECT_EQ(s.language(), "en");
  const auto before = s.version();
  ASSERT_TRUE(s.select("de"));
  EXPECT_EQ(changes, 1);
  EXPECT_GT(s.version(), before);
  EXPECT_TRUE(s.select("de"));
  EXPECT_EQ(changes, 1) << "the same language again changes nothing";

  EXPECT_EQ(s.text("exit.question"), "Spiel verlassen?");
  EXPECT_EQ(s.format("q", {{"left", "sieben"}, {"right", "acht"}}), "sieben mal acht?");
  // Must stand before the fallback lookups below, which do log.
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(s.text("only.en"), "English only");
  // Asked twice so that the count of 1 below shows the warning is not repeated.
  EXPECT_EQ(s.text("only.en"), "English only");
  EXPECT_EQ(log.count("strings: 'only.en' has no de text; English is shown"), 1) << "one warning naming the key";
  EXPECT_EQ(s.text("nowhere"), "nowhere");
  EXPECT_TRUE(log.contains("strings: no text for 'nowhere'"));
}

TEST(Strings, ABrokenTableNamesItsFileAndField) {
  // The second member is what the message must mention. The "fr" row is well formed but sits in
  // de.json, so the language has to agree with the file name.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"language": "de", "name": "Deutsch", "texts": {"a": 1}})", "texts.a"},
      {R"({"language": "fr", "name": "Deutsch", "texts": {}})", "language"},
      {R"({"language": "de", "texts": {}})", "name"},
      {R"({"language": "de", "name": "Deutsch"})", "texts"},
      {R"([1, 2])", "JSON object"},
  };
  for (auto& [text, named] : cases) {
    crtest::TempContent c;
    c.write("strings/de.json", text);
    Log log;
    Strings s(log);
    try {
      s.load(c.dir() / "strings");
      ADD_FAILURE() << "accepted " << text;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("de.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
    }
  }
}

TEST(Strings, PlaceholdersAreNamesInBraces) {
  std::string error;
  EXPECT_EQ(Strings::placeholders("what is {left} times {right}? {left}", error), (std::set<std::string>{"left", "right"}));
  EXPECT_TRUE(error.empty());
  for (const char* bad : {"an { open", "a {} empty", "a {two words}", "a } close", "{left"}) {
    // A message left from the previous text would let this one pass unnoticed.
    error.clear();
    Strings::placeholders(bad, error);
    EXPECT_FALSE(error.empty()) << bad;
  }
  // Replacing a first gives "{b}{b} {b}", and b then turns that into "xx x": inserted text is
  // itself open to later pairs.
  EXPECT_EQ(Strings::fill("{a}{a} {b}", {{"a", "{b}"}, {"b", "x"}}), "xx x") << "filled in order";
}

TEST(Locale, TheDesktopLocaleAsGettextReadsIt) {
  // LC_ALL beats LC_MESSAGES, which beats LANG; LANGUAGE entries, split at colons, come before the
  // locale. Encoding and @ suffixes are dropped.
  struct Case {
    std::map<std::string, std::string> env;
    std::vector<std::string> wanted;
  } cases[] = {
      {{{"LANG", "de_DE.UTF-8"}}, {"de-DE"}},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, {"fr-FR"}},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "it_IT"}, {"LC_MESSAGES", "fr_FR"}}, {"it-IT"}},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "uk:pt_BR"}}, {"uk", "pt-BR", "en-US"}},
      {{{"LANG", "C"}, {"LANGUAGE", "uk"}}, {}},  // LANGUAGE counts only with a real locale
      {{{"LC_ALL", "POSIX"}}, {}},
      {{{"LANG", "sr_RS@latin"}}, {"sr-RS"}},
      {{}, {}},
  };
  for (auto& c : cases) {
    // Stands in for getenv, with nullptr for an unset variable.
    auto got = lang::desktopLanguages([&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(got, c.wanted) << (c.env.empty() ? "" : c.env.begin()->second);
  }
}

TEST(Locale, ATagFindsItsLanguageWithOrWithoutItsRegion) {
  const std::vector<std::string> codes = {"de", "en", "es", "fr", "it", "pt-BR", "uk"};
  // The order of wishes outranks exactness: en-GB before de yields en, although de matches
  // exactly.
  struct Case {
    std::vector<std::string> wanted;
    std::optional<std::string> got;
  } cases[] = {
      {{"de-AT"}, "de"},
      {{"pt-PT"}, "pt-BR"},
      {{"pt"}, "pt-BR"},
      {{"pt_BR.UTF-8"}, "pt-BR"},
      {{"ja", "fr-CA"}, "fr"},
      {{"UK"}, "uk"},
      {{"ru", "ja"}, std::nullopt},
      {{"", "it"}, "it"},
      {{"en-GB", "de"}, "en"},
  };
  for (auto& c : cases) EXPECT_EQ(lang::match(c.wanted, codes), c.got) << c.wanted.front();
}

}  // namespace
}  // namespace cr
