// Finding the game's font (environment, setting, system) and laying out lines.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backends/sdl/FontLibrary.h"
#include "support/Fixture.h"

namespace {
// Sets or clears CHILLY_FONT for one scope. The destructor unsets the variable and empties the
// override, whichever of them the case used, so neither can decide the next case. A value that
// CHILLY_FONT had before the test is not put back.
struct EnvFont {
  explicit EnvFont(const char* v) {
    if (v) setenv("CHILLY_FONT", v, 1);
    else unsetenv("CHILLY_FONT");
  }
  ~EnvFont() {
    unsetenv("CHILLY_FONT");
    cr::setFontOverride({});
  }
};
const std::string kAndika = "/usr/share/fonts/truetype/andika/Andika-Regular.ttf";
}  // namespace

TEST(FontLibrary, TheEnvironmentThenTheSettingThenTheSystemChoose) {
  crtest::TempContent c;
  c.write("notes.txt", "not a font");
  struct Case {
    const char* what;
    const char* env;
    std::string setting;
    std::string expectSource;
  } cases[] = {
      {"nothing set: the system's rounded face", nullptr, "", "system path"},
      {"the environment variable", kAndika.c_str(), "", "CHILLY_FONT"},
      {"a missing file in the variable is passed over", "/no/such/font.ttf", "", "system path"},
      {"the setting", nullptr, kAndika, "font setting"},
      {"the variable beats the setting", kAndika.c_str(), "/usr/share/fonts/truetype/andika/Andika-Bold.ttf", "CHILLY_FONT"},
      {"a file that is no font is passed over", nullptr, (c.dir() / "notes.txt").string(), "system path"},
  };
  for (const Case& k : cases) {
    // The guard lives for one pass of the loop. The override is set after it and is cleared by its
    // destructor at the end of the pass, even when the ASSERT leaves the test early.
    EnvFont env(k.env);
    cr::setFontOverride(k.setting);
    cr::FontFiles f = cr::findFontFiles();
    ASSERT_TRUE(f.found()) << k.what << " (needs fonts-comic-neue or fonts-sil-andika)";
    EXPECT_EQ(f.source, k.expectSource) << k.what;
    if (k.expectSource == "system path") {
      EXPECT_NE(f.regular.find("ComicNeue"), std::string::npos) << f.regular;
      EXPECT_NE(f.bold.find("Bold"), std::string::npos) << f.bold;
    }
  }
}

TEST(FontLibrary, LinesBreakAtNewlinesAndBetweenWords) {
  cr::FontLibrary fonts;
  TTF_Font* f = fonts.font(false, 20);
  ASSERT_NE(f, nullptr);
  auto texts = [&](const std::string& s, int max) {
    std::vector<std::string> out;
    for (auto& l : fonts.layout(f, s, max)) out.push_back(l.text);
    return out;
  };
  // The limits are measured with the font itself, so the expected breaks hold whatever its glyph
  // widths are. A maximum of 0 turns wrapping off, which gives the full width of the text.
  int one = fonts.layout(f, "one", 0)[0].widthPx;
  int oneTwo = fonts.layout(f, "one two", 0)[0].widthPx;
  ASSERT_GT(oneTwo, one);
  using V = std::vector<std::string>;
  EXPECT_EQ(texts("one two three", 0), V{"one two three"}) << "no width: no wrapping";
  EXPECT_EQ(texts("one two three", oneTwo), (V{"one two", "three"}));
  // The limit is exactly the width of "one", so a line that just fits must not be broken, while
  // "one two" no longer fits and each word gets its own line.
  EXPECT_EQ(texts("one two three", one), (V{"one", "two", "three"}));
  EXPECT_EQ(texts("a\n\nb", 0), (V{"a", "", "b"})) << "empty lines stay";
  EXPECT_EQ(texts("unbreakable", 5), V{"unbreakable"}) << "a long word keeps its own line";
  for (auto& l : fonts.layout(f, "one two three", oneTwo)) EXPECT_LE(l.widthPx, oneTwo) << l.text;
}
