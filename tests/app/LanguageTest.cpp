// The family's language: the start picks it (--lang, the grown-up's stored
// choice, the device's, English), every text and the grown-up check follow a
// change at once, and the start-up check refuses tables and texts that would
// show wrong.
#include <gtest/gtest.h>

#include "app/App.h"
#include "app/StringCheck.h"
#include "menus/GrownUpCheck.h"
#include "platform/audio/Audio.h"
#include "platform/audio/ClipLength.h"
#include "platform/backends/sdl/FontLibrary.h"
#include "platform/content/ContentError.h"
#include "platform/content/SceneLoader.h"
#include "platform/lang/Strings.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/ui/Text.h"
#include "support/Fixture.h"
#include "support/GrownUpCheckDriver.h"

namespace cr {
namespace {

// Adds nothing to GameTest; it only gives these tests a suite name of their own.
class LanguageTest : public crtest::GameTest {};

// Boots the shipped content on a preference store held in memory, so a test decides what an
// earlier run left behind. PrivacyShoneOnce is set to make the player a returning one, who has
// already confirmed the privacy popup. The store is filled before it moves into the services,
// since the engine owns it from then on.
std::unique_ptr<HeadlessRunner> gameWith(const std::string& stored) {
  EngineServices s;
  auto p = std::make_unique<prefs::MemoryPreferenceStore>();
  // An empty `stored` leaves the key out altogether, which stands for a family that never chose a
  // language.
  if (!stored.empty()) p->setString(kLanguageKey, stored);
  p->setInt("PrivacyShoneOnce", 1);
  s.prefs = std::move(p);
  return crtest::boot(crtest::contentDir(), std::move(s));
}

// Each row sets the sources against one another, and the first that names a language the game has
// decides. For {"ja", "pt-PT"} the Japanese entry is skipped and pt-PT settles on pt-BR, so a
// device's region need not match the table's.
TEST_F(LanguageTest, TheOptionThenTheGrownUpsChoiceThenTheDeviceThenEnglish) {
  struct Case {
    std::string option, stored;
    std::vector<std::string> device;
    std::string chosen;
  } cases[] = {
      {"", "", {}, "en"},               // headless: no device languages
      {"", "", {"de-AT", "fr"}, "de"},  // the device's first the game speaks
      {"", "", {"ja", "pt-PT"}, "pt-BR"},
      {"", "", {"ja"}, "en"},
      {"", "uk", {"de"}, "uk"},    // a grown-up's choice beats the device
      {"", "xx", {"it"}, "it"},    // a stored choice the content lacks is passed over
      {"es", "uk", {"de"}, "es"},  // --lang beats both, and stores nothing
  };
  for (auto& c : cases) {
    // A new game for each row, so the language chosen by one row cannot carry over to the next.
    auto runner = gameWith(c.stored);
    app::Options o;
    o.language = c.option;
    app::chooseLanguage(runner->engine(), o, c.device);
    EXPECT_EQ(runner->engine().strings().language(), c.chosen) << c.option << "/" << c.stored;
    // Choosing must not write the preference: with --lang es over a stored uk, the game speaks es
    // and the store still says uk. Where nothing was stored, the key must still read as empty.
    EXPECT_EQ(runner->engine().prefs().getString(kLanguageKey), c.stored);
  }
  auto runner = gameWith("");
  app::Options o;
  o.language = "xx";
  // A stored "xx" is passed over quietly, but the same code given as the option stops the start
  // with an error.
  EXPECT_THROW(app::chooseLanguage(runner->engine(), o, {}), ContentError);
}

// Opening a link brings up the check, whose question is then compared before and after a language
// change. The expected texts are built from the check's own two factors, so the test holds for
// whichever pair it drew.
TEST_F(LanguageTest, TheGrownUpCheckAsksInTheLanguageShownAndSwitchesAtOnce) {
  auto runner = gameWith("");
  Engine& e = runner->engine();
  e.loadSceneNow("MainMenu");
  runner->step(2);
  ASSERT_TRUE(e.openUrl("https://example.com/privacy"));
  GrownUpCheck* check = crtest::openCheck(e);
  ASSERT_NE(check, nullptr);
  Strings& s = e.strings();
  // Looks the word up at the time of the call, so the same lambda gives English words before
  // setLanguage and Ukrainian ones after it.
  auto word = [&](int n) { return s.text(GrownUpCheck::numberKey(n)); };
  EXPECT_EQ(check->question->text, "For grown-ups: what is " + word(check->left()) + " times " + word(check->right()) + "?");

  ASSERT_TRUE(e.setLanguage("uk"));
  // No frame is stepped between the change and this comparison, so the label must be updated by
  // setLanguage itself. The factors are read again from the same check, which must not have drawn
  // new ones in a way the text does not show.
  EXPECT_EQ(check->question->text,
            "Для дорослих: скільки буде " + word(check->left()) + " помножити на " + word(check->right()) + "?")
      << "the shown text is drawn again, number words included";
  // If Ukrainian lacked the number words, both sides of the comparison above would show English
  // ones and still agree; this rules that out.
  EXPECT_NE(word(2), "two");
  // The answer is still the product's digits: the same odds in every language.
  crtest::answerCheck(*runner);
  runner->step(2);
  EXPECT_EQ(crtest::openCheck(e), nullptr);
  // A refused code must leave the current language as it was, not fall back to English.
  EXPECT_FALSE(e.setLanguage("xx"));
  EXPECT_EQ(s.language(), "uk");
}

// Clips are told apart by length: what the audio device reports for a name is compared with the
// length read straight from the file expected for that language. A new language needs its own file
// for each name listed here.
TEST_F(LanguageTest, EachLanguageHasEveryVoiceLineAndTheSoundObjectKeepsItsName) {
  auto runner = gameWith("");
  Engine& e = runner->engine();
  // The cast is unchecked and relies on the headless boot having installed the silent device.
  auto& device = static_cast<SilentAudioDevice&>(e.audio().device());
  const auto audio = crtest::contentDir() / "audio";
  const char* voices[] = {"letsplay", "wohoo", "CuteThankYou", "TapHere", "DragHere", "StirHere", "A1", "A7", "A13"};
  for (const auto& table : e.strings().tables()) {
    SCOPED_TRACE(table.code);
    ASSERT_TRUE(e.setLanguage(table.code));
    // English clips lie directly in the audio folder, the others in a subfolder named by the
    // language code, such as audio/de.
    const auto folder = table.code == "en" ? audio : audio / table.code;
    for (const char* name : voices) {
      auto expected = clipSeconds(folder / (std::string(name) + ".ogg"));
      ASSERT_TRUE(expected) << name;
      EXPECT_NEAR(device.clipSeconds(e.audio().clip(name)), *expected, 1e-9) << name << ": that language's clip";
    }
    // An effect has no language: every language plays the one clip.
    EXPECT_NEAR(device.clipSeconds(e.audio().clip("click")), *clipSeconds(audio / "click.ogg"), 1e-9);
  }
  // A line played is reported under its sound object's name, whatever the language.
  SceneObject* o = e.createObject("A1");
  // The loop left the last table's language switched on, so this line is played in that one.
  o->addComponent<AudioSource>()->play();
  EXPECT_EQ(e.audio().events().back().object, "A1");
  EXPECT_FALSE(e.log().contains("sound clip")) << "no clip was missing";
}

// A table and a scene text written by the test; the check's word on them.
struct CheckCase {
  const char* what;
  const char* german;     // de.json's texts
  const char* sceneText;  // the Text component's fields
  const char* error;      // a part of the error; "" when the check passes
};

// Each row writes a small English and German table, loads one label and runs the check over them.
// Only one thing is wrong in a refused row, so the error can be matched to its cause.
TEST_F(LanguageTest, TheStartUpCheckRefusesUnknownKeysMissingPlaceholdersTextsThatDoNotFitAndMissingLetters) {
  const CheckCase cases[] = {
      {"a complete table", R"("box": "Kurz", "q": "{left} mal {right}?")", R"("key": "box", "size": [400, 80])", ""},
      {"a missing key shows English", R"("q": "{left} mal {right}?")", R"("key": "box", "size": [400, 80])", ""},
      {"an unknown key", R"("box": "Kurz", "bxo": "Tippfehler")", R"("key": "box", "size": [400, 80])", "unknown key"},
      {"a lost placeholder", R"("q": "{left} mal?")", R"("key": "box", "size": [400, 80])",
       "placeholder {right} is missing"},
      {"an added placeholder", R"("box": "{left} Kurz")", R"("key": "box", "size": [400, 80])",
       "placeholder {left} is not one English has"},
      {"a text too wide for one line", R"("box": "Donaudampfschifffahrt")",
       R"("key": "box", "size": [400, 80], "wrap": false)", "the de text of 'box' does not fit"},
      {"a text of too many lines", R"("box": "Viel zu viele Worte für diesen kleinen Kasten")",
       R"("key": "box", "size": [400, 80])", "does not fit its box at font size 48"},
      {"a key English lacks", "", R"("key": "nope", "size": [400, 80])", "no English text for the key 'nope'"},
      {"a letter neither face draws", R"("box": "Kurz \u4E2D")", R"("key": "box", "size": [400, 80])",
       "the de text of 'box' has letters its font cannot draw"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    crtest::TempContent content;
    // German never gets the number words, and the first row still passes, because a key missing
    // from a translation is no error.
    content.write("strings/en.json", R"({"language": "en", "name": "English", "texts": {"box": "Short",
      "q": "{left} times {right}?", "number.2": "two", "number.3": "three", "number.4": "four", "number.5": "five",
      "number.6": "six", "number.7": "seven", "number.8": "eight", "number.9": "nine"}})");
    content.write("strings/de.json", std::string(R"({"language": "de", "name": "Deutsch", "texts": {)") + c.german + "}}");
    // The boot is outside the try block, so a faulty table must get through it and be refused by
    // the check below.
    auto runner = crtest::boot(content.dir());
    app::StringCheck check(runner->engine());
    // Without a font nothing can be measured. The skip leaves the whole test, including rows about
    // keys and placeholders.
    if (!check.measured()) GTEST_SKIP() << "no font on this machine";
    // The loader hands over owning pointers while the check is given a bare one, so `objects` has
    // to stay alive until measure() is done.
    auto objects = SceneLoader(runner->engine())
                       .loadJson(nlohmann::json::parse(std::string(R"({"objects": [{"name": "Label", "components": [)"
                                                                   R"({"type": "Text", "fontSize": 48, )") +
                                                       c.sceneText + "}]}]}"),
                                 "test.json");
    std::string error;
    // Tables come first, then the label's text, then the measuring; the first step to throw
    // supplies the error and the later ones do not run.
    try {
      check.checkTables();
      check.checkTexts("test.json", {objects.front().get()});
      check.measure();
    } catch (const ContentError& e) {
      error = e.what();
    }
    // Passing rows need an exact comparison, since searching for "" would succeed in any message.
    if (!*c.error) EXPECT_EQ(error, "");
    else EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// The digest a windowed start keeps of a fit that passed changes with each
// thing the fit depends on (else a changed text could pass unmeasured), and
// stays the same for the same content (else it would never be reused).
TEST_F(LanguageTest, TheTextFitDigestFollowsEachThingTheFitDependsOn) {
  const std::string base = R"("key": "box", "fontSize": 48, "size": [400, 80], "wrap": true, "bold": true)";
  // Boots a new game on newly written content and takes the digest after checkTexts alone;
  // measure() is not needed for it.
  auto digestOf = [](const std::string& german, const std::string& text) {
    crtest::TempContent content;
    content.write("strings/en.json", R"({"language": "en", "name": "English", "texts": {"box": "Short",
      "number.2": "two", "number.3": "three", "number.4": "four", "number.5": "five", "number.6": "six",
      "number.7": "seven", "number.8": "eight", "number.9": "nine"}})");
    content.write("strings/de.json", R"({"language": "de", "name": "Deutsch", "texts": {"box": ")" + german + "\"}}");
    auto runner = crtest::boot(content.dir());
    app::StringCheck check(runner->engine());
    auto objects = SceneLoader(runner->engine())
                       .loadJson(nlohmann::json::parse(R"({"objects": [{"name": "Label", "components": [{"type": "Text", )" +
                                                       text + "}]}]}"),
                                 "test.json");
    check.checkTexts("test.json", {objects.front().get()});
    return check.digest();
  };
  // Replaces the first match in `base`, so `from` must occur there and its first match must be the
  // field meant: "80" finds the height, because "400" does not contain it.
  auto with = [&](const std::string& from, const std::string& to) {
    std::string t = base;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  const uint64_t first = digestOf("Kurz", base);
  EXPECT_EQ(digestOf("Kurz", base), first) << "the same content, the same digest";
  // Each row differs from the base in one argument. Changing the key to number.2 also changes the
  // words shown, to the English "two", as this German table has no such key.
  const struct {
    const char* what;
    uint64_t digest;
  } changed[] = {
      {"a translation", digestOf("Knapp", base)},
      {"the key", digestOf("Kurz", with(R"("key": "box")", R"("key": "number.2")"))},
      {"the font size", digestOf("Kurz", with("48", "47"))},
      {"the box's width", digestOf("Kurz", with("400", "401"))},
      {"the box's height", digestOf("Kurz", with("80", "79"))},
      {"wrapping", digestOf("Kurz", with(R"("wrap": true)", R"("wrap": false)"))},
      {"the weight", digestOf("Kurz", with(R"("bold": true)", R"("bold": false)"))},
  };
  for (const auto& c : changed) EXPECT_NE(c.digest, first) << c.what;
  // Another font file.
  const FontFiles fonts = findFontFiles();
  // The comparisons above are already made at this point; only the font part is left out on a
  // machine without one.
  if (!fonts.found()) return;
  crtest::TempContent other;
  const auto copy = other.dir() / "font.ttf";
  std::filesystem::copy_file(fonts.regular, copy);
  // Must be set before digestOf boots its game. The copy holds the regular font's own bytes under
  // another path.
  setenv("CHILLY_FONT", copy.c_str(), 1);
  const uint64_t withOtherFont = digestOf("Kurz", base);
  // Cleared right after use, so that later tests in this process do not run on the temporary copy.
  unsetenv("CHILLY_FONT");
  EXPECT_NE(withOtherFont, first) << "another font file";
}

TEST_F(LanguageTest, EveryShippedTextFitsItsBoxInEveryLanguage) {
  auto runner = crtest::boot(crtest::contentDir());
  app::StringCheck probe(runner->engine());
  if (!probe.measured()) GTEST_SKIP() << "no font on this machine";
  // Starts at a value that fails, so a report that never sets the count cannot pass for one
  // without misfits.
  int notFitting = -1;
  const std::string report = app::textFitReport(runner->engine(), notFitting);
  EXPECT_EQ(notFitting, 0) << report;
  // Every language is measured for every text.
  const size_t languages = runner->engine().strings().tables().size();
  // Has to be raised by hand when a language is added.
  EXPECT_EQ(languages, 7u);
  size_t en = 0, uk = 0;
  // Counts report lines that begin with the language code. The leading newline keeps "en " inside
  // a text from matching, and searching on from at + 1 moves past the match just counted.
  for (size_t at = report.find("\nen "); at != std::string::npos; at = report.find("\nen ", at + 1)) ++en;
  for (size_t at = report.find("\nuk "); at != std::string::npos; at = report.find("\nuk ", at + 1)) ++uk;
  // Guards the next comparison, which an empty report would pass with 0 on both sides.
  EXPECT_GT(en, 10u);
  EXPECT_EQ(uk, en);
}

}  // namespace
}  // namespace cr
