// Atlas pages: a packed sprite is a rectangle of its page's texture, a loose PNG
// still works (and wins over the atlas), a bad index entry is named and left
// out; the renderer draws consecutive sprites of one page in one geometry call
// and splits the batch exactly where a texture or a mask run comes between,
// keeping the draw order.
#include <gtest/gtest.h>

#include "platform/backends/sdl/SdlRenderer.h"
#include "platform/core/Engine.h"
#include "platform/render/Assets.h"
#include "platform/render/RenderSupport.h"

using namespace crtest;

namespace {

const Rgba kRed{255, 0, 0}, kGreen{0, 200, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kYellow{255, 255, 0};
const Rgba kBackground{51, 51, 204};

// A 40 x 10 page of four 10 x 10 cells (red, green, blue, white) and its index.
void writeAtlas(const TempContent& c, const std::string& extraSprites = "") {
  writeArt(c, "atlas/fx_1", 40, 10, [](int x, int) { return x < 10 ? kRed : x < 20 ? kGreen : x < 30 ? kBlue : kWhite; });
  c.write("art/atlas.json", R"({"extrude": 0, "pages": {"atlas/fx_1": {"size": [40, 10]}}, "sprites": {
    "fx/red": {"page": "atlas/fx_1", "rect": [0, 0, 10, 10]},
    "fx/green": {"page": "atlas/fx_1", "rect": [10, 0, 10, 10]},
    "fx/blue": {"page": "atlas/fx_1", "rect": [20, 0, 10, 10]},
    "fx/white": {"page": "atlas/fx_1", "rect": [30, 0, 10, 10]})" +
                                extraSprites + "}}");
}

size_t errorsIn(const cr::Log& log) {
  size_t n = 0;
  for (auto& l : log.lines()) n += l.level == cr::LogLevel::Error;
  return n;
}

Rgba pixelOf(const cr::Texture& t, int x, int y) {
  const uint8_t* p = t.pixels().data() + (static_cast<size_t>(y) * t.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(Assets, AtlasSpritesAreRectanglesOfTheirPageAndALooseFileStillWorks) {
  TempContent c;
  writeAtlas(c, R"(,
    "fx/outside": {"page": "atlas/fx_1", "rect": [35, 0, 10, 10]},
    "fx/nopage": {"page": "atlas/none", "rect": [0, 0, 1, 1]},
    "fx/yellow": {"page": "atlas/fx_1", "rect": [0, 0, 10, 10]})");
  solidArt(c, "fx/yellow", 6, 3, kYellow);  // packed too, but its own file wins
  solidArt(c, "loose", 5, 7, kYellow);
  cr::Log log;
  cr::Assets assets(c.dir(), log);

  auto red = assets.sprite("fx/red"), blue = assets.sprite("fx/blue");
  ASSERT_TRUE(red && blue);
  EXPECT_EQ(red->texture, blue->texture) << "one page, one texture";
  EXPECT_EQ((std::vector<int>{red->x, red->y, red->w, red->h}), (std::vector<int>{0, 0, 10, 10}));
  EXPECT_EQ((std::vector<int>{blue->x, blue->y, blue->w, blue->h}), (std::vector<int>{20, 0, 10, 10}));
  EXPECT_EQ(blue->texture->width, 40);
  EXPECT_FALSE(blue->texture->pixelsInMemory()) << "the page is sized from its header, decoded when drawn";
  EXPECT_TRUE(pixelOf(*blue->texture, 25, 5).near(kBlue));

  for (const char* name : {"loose", "fx/yellow"}) {
    auto s = assets.sprite(name);
    ASSERT_TRUE(s) << name;
    EXPECT_NE(s->texture, red->texture) << name;
    EXPECT_EQ(s->w, s->texture->width) << name;
    EXPECT_TRUE(pixelOf(*s->texture, 1, 1).near(kYellow)) << name;
  }
  EXPECT_EQ(assets.sprite("fx/yellow")->w, 6);

  // A texture field gets the sprite's own pixels, cut from the page.
  auto cut = assets.texture("fx/blue");
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->width, 10);
  EXPECT_EQ(cut->height, 10);
  EXPECT_TRUE(pixelOf(*cut, 0, 0).near(kBlue) && pixelOf(*cut, 9, 9).near(kBlue));
  EXPECT_EQ(assets.texture("loose"), assets.sprite("loose")->texture);

  // Entries that cannot be drawn are left out, each named once.
  EXPECT_EQ(errorsIn(log), 2u);
  for (const char* bad : {"fx/outside", "fx/nopage"}) {
    EXPECT_FALSE(assets.spriteExists(bad)) << bad;
    bool named = false;
    for (auto& l : log.lines()) named = named || l.text.find(std::string("'") + bad + "'") != std::string::npos;
    EXPECT_TRUE(named) << bad;
  }
  EXPECT_TRUE(assets.spriteExists("fx/green"));
  EXPECT_FALSE(assets.spriteExists("fx/missing"));

  // The page goes when the last of its sprites is released.
  std::weak_ptr<const cr::Texture> page = red->texture;
  cut.reset();
  red.reset();
  EXPECT_GT(assets.releaseUnused(), 0u);
  EXPECT_FALSE(page.expired()) << "blue still holds it";
  blue.reset();
  assets.releaseUnused();
  EXPECT_TRUE(page.expired());
}

TEST(Assets, ABrokenAtlasIndexLeavesLooseArtWorking) {
  TempContent c;
  c.write("art/atlas.json", R"({"pages": [1, 2]})");
  solidArt(c, "loose", 2, 2, kRed);
  cr::Log log;
  cr::Assets assets(c.dir(), log);
  EXPECT_TRUE(assets.sprite("loose"));
  EXPECT_FALSE(assets.spriteExists("fx/red"));
  EXPECT_EQ(errorsIn(log), 1u);
}

namespace {

// Three overlapping sprites from left to right, each drawn over the one before:
// red (tinted dark), then `middle`, then blue. With `masked`, the middle one is
// hidden under a mask made from the page's white cell.
std::string batchScene(const std::string& middle, bool masked) {
  using crtest::scene::sprite;
  std::vector<std::string> objects = {
      scene::camera(),
      sprite("Red", "fx/red", -0.6f, 0, R"("color": [0.5, 1, 1, 1])"),
      sprite("Middle", middle, 0, 0, masked ? R"("maskInteraction": "VisibleOutsideMask")" : ""),
      sprite("Blue", "fx/blue", 0.6f, 0),
  };
  if (masked)
    objects.push_back(
        R"({"name": "Mask", "position": [-0.25, 0, 0], "components": [{"type": "SpriteMask", "sprite": "fx/white"}]})");
  return scene::file(objects);
}

}  // namespace

TEST(Render, DrawsOfOnePageGoOutInOneCallUntilATextureOrAMaskRunComesBetween) {
  struct Case {
    const char* what;
    const char* middle;
    bool masked;
    size_t calls;
    Rgba atMinus03, atZero;  // where only red and the middle one overlap, and the middle alone
  } cases[] = {
      {"one page, tints as vertex colours", "fx/green", false, 1, kGreen, kGreen},
      {"a loose texture between", "loose", false, 3, kYellow, kYellow},
      // red; the masked run in its layer; the mask cut with its blend; blue.
      {"a mask run between", "fx/green", true, 4, {128, 0, 0}, kBackground},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempContent c;
    writeAtlas(c);
    solidArt(c, "loose", 10, 10, kYellow);
    c.write("art/sprites.json", R"({"fx/red": {"ppu": 10}, "fx/green": {"ppu": 10}, "fx/blue": {"ppu": 10},
      "fx/white": {"ppu": 10}, "loose": {"ppu": 10}})");
    c.write("scenes/Batch.json", batchScene(k.middle, k.masked));
    DrawnScene s(c, "Batch");
    ASSERT_TRUE(s.ok()) << s.error();
    s.frame(2);
    EXPECT_EQ(static_cast<cr::SdlRenderer&>(s.renderer()).batches(), k.calls);
    EXPECT_TRUE(s.atWorld({-0.85f, 0, 0}).near({128, 0, 0})) << "red alone: " << s.atWorld({-0.85f, 0, 0});
    EXPECT_TRUE(s.atWorld({-0.3f, 0, 0}).near(k.atMinus03)) << s.atWorld({-0.3f, 0, 0});
    EXPECT_TRUE(s.atWorld({0, 0, 0}).near(k.atZero)) << s.atWorld({0, 0, 0});
    EXPECT_TRUE(s.atWorld({0.3f, 0, 0}).near(kBlue)) << "blue, drawn last, on top: " << s.atWorld({0.3f, 0, 0});
    EXPECT_TRUE(s.atWorld({0.95f, 0, 0}).near(kBlue)) << "after the mask's blend the page draws normally again";
    EXPECT_EQ(errorsIn(s.runner().log()), 0u);
  }
}
