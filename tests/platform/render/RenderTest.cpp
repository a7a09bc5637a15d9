// The renderer drawing real fixture scenes offscreen, checked pixel by pixel.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/Assets.h"
#include "platform/backends/sdl/SdlRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Image.h"
#include "platform/render/RenderSupport.h"

using namespace crtest;
using crtest::scene::camera;
using crtest::scene::sprite;

namespace {

const Rgba kBackground{51, 51, 204};
const Rgba kRed{255, 0, 0}, kGreen{0, 200, 0}, kYellow{255, 255, 0}, kWhite{255, 255, 255}, kOrange{255, 140, 0},
    kMagenta{255, 0, 255}, kCyan{0, 255, 255}, kGrey{128, 128, 128};

// Two GUI draws: a white square at depth 0 recorded first, a larger red one at
// depth 10 recorded second; the smaller depth must end on top.
class GuiProbe : public cr::Component {
 public:
  void onEnable() override { engine().gui().add(*this); }
  void onDisable() override { engine().gui().remove(*this); }
  void onGui(cr::GuiPass& p) override {
    p.setColor({1, 1, 1, 1});
    p.setDepth(0);
    p.drawTexture({180, 10, 20, 20}, nullptr);
    p.setColor({1, 0, 0, 1});
    p.setDepth(10);
    p.drawTexture({170, 0, 30, 30}, nullptr);
  }
};

// Art at 10 px per unit, so a 10 x 10 picture is one world unit (30 view pixels at 200 x 300).
void writeFixtureArt(const TempContent& c) {
  solidArt(c, "red", 20, 20, kRed);
  solidArt(c, "mask", 10, 20, kWhite);
  solidArt(c, "grey", 4, 4, kGrey);
  solidArt(c, "yellow", 20, 20, kYellow);
  solidArt(c, "green", 10, 10, kGreen);
  solidArt(c, "magenta", 10, 10, kMagenta);
  solidArt(c, "cyan", 10, 10, kCyan);
  solidArt(c, "white", 10, 10, kWhite);
  solidArt(c, "bar", 64, 32, kOrange);
  solidArt(c, "corner", 16, 16, kGreen);
  c.write("art/sprites.json", R"({"red": {"ppu": 10}, "mask": {"ppu": 10}, "grey": {"ppu": 10},
    "yellow": {"ppu": 10}, "green": {"ppu": 10}, "magenta": {"ppu": 10}, "cyan": {"ppu": 10},
    "white": {"ppu": 10}, "corner": {"ppu": 10}})");
}

std::string fixtureScene() {
  return scene::file({
      camera(),
      // Mask: the red square's right half lies under the mask and must not show;
      // the grey sprite there ignores masks and shows.
      sprite("Masked", "red", -2, 3.5f, R"("maskInteraction": "VisibleOutsideMask")"),
      R"({"name": "Mask", "position": [-1.5, 3.5, 0], "components": [{"type": "SpriteMask", "sprite": "mask"}]})",
      sprite("Unmasked", "grey", -1.5f, 4.2f),
      // Layer beats order: green on "Canvas" at order 0 over yellow on "Default" at order 100.
      sprite("Yellow", "yellow", 1.5f, 3.5f, R"("sortingOrder": 100)"),
      sprite("Green", "green", 1.5f, 3.5f, R"("sortingLayer": "Canvas")"),
      // Order beats scene order; the later object wins a tie.
      sprite("Magenta", "magenta", 1.5f, 1, R"("sortingOrder": 2)"),
      sprite("Cyan", "cyan", 1.6f, 1, R"("sortingOrder": 1)"),
      sprite("TieFirst", "magenta", 1.5f, -1),
      sprite("TieSecond", "cyan", 1.6f, -1),
      // Half-transparent white over the background.
      sprite("Ghost", "white", -2, 0, R"("color": [1, 1, 1, 0.5])"),
      // A canvas with a bar filled to 0.5 from the left: 640 x 320 canvas units = 100 x 50 pixels.
      R"({"name": "Canvas", "components": [{"type": "Canvas", "sortingLayer": "Canvas", "sortingOrder": 1},
                                           {"type": "CanvasScaler", "referenceResolution": [1080, 1920]}],
          "children": [{"name": "Bar", "position": [0, -600, 0], "components": [
             {"type": "Image", "sprite": "bar", "size": [640, 320], "imageType": "Filled",
              "fillMethod": "Horizontal", "fillAmount": 0.5}]}]})",
      // Under the GUI squares: the GUI draws above every sprite and canvas.
      sprite("UnderGui", "corner", 2.8333f, 4.0f, R"("sortingLayer": "Canvas", "sortingOrder": 1000)"),
      R"({"name": "Gui", "components": [{"type": "GuiProbe"}]})",
  });
}

}  // namespace

TEST(Render, FixtureSceneShowsMasksFillAlphaLayersAndGui) {
  TempContent c;
  writeFixtureArt(c);
  c.write("scenes/Fixture.json", fixtureScene());
  DrawnScene s(c, "");
  ASSERT_TRUE(s.ok()) << s.error();
  s.engine().registry().add<GuiProbe>("GuiProbe");
  s.engine().loadSceneNow("Fixture");
  s.frame(2);
  std::string error;
  auto shot = screenshotPath("render-fixture");
  ASSERT_TRUE(cr::saveScreenshot(s.renderer(), shot, &error)) << error;

  struct Probe {
    const char* what;
    cr::Vec3 world;
    Rgba expect;
    int tol;
  } probes[] = {
      {"masked sprite outside the mask", {-2.5f, 3.5f}, kRed, 8},
      {"masked sprite under the mask", {-1.25f, 3.2f}, kBackground, 8},
      {"a sprite that ignores masks, under the mask", {-1.5f, 4.2f}, kGrey, 8},
      {"higher layer over higher order", {1.5f, 3.5f}, kGreen, 8},
      {"lower layer around it", {0.7f, 3.5f}, kYellow, 8},
      {"order 2 over order 1", {1.5f, 1}, kMagenta, 8},
      {"order 1 beside it", {2.05f, 1}, kCyan, 8},
      {"tie: the later in scene order on top", {1.55f, -1}, kCyan, 8},
      {"half-transparent white", {-2, 0}, {153, 153, 230}, 6},
      {"empty space", {0, -1.5f}, kBackground, 8},
  };
  for (const Probe& p : probes) {
    Rgba got = s.atWorld(p.world);
    EXPECT_TRUE(got.near(p.expect, p.tol)) << p.what << ": got " << got << ", expected " << p.expect;
  }
  // The bar spans x 50..150, y 219..269 in view pixels; half of it is filled from the left.
  EXPECT_TRUE(s.at(60, 244).near(kOrange)) << s.at(60, 244);
  EXPECT_TRUE(s.at(95, 244).near(kOrange)) << s.at(95, 244);
  EXPECT_TRUE(s.at(105, 244).near(kBackground)) << s.at(105, 244);
  EXPECT_TRUE(s.at(140, 244).near(kBackground)) << s.at(140, 244);
  // GUI: smaller depth on top, and above a sprite on the top layer.
  EXPECT_TRUE(s.at(190, 20).near(kWhite)) << s.at(190, 20);
  EXPECT_TRUE(s.at(175, 5).near(kRed)) << s.at(175, 5);
  EXPECT_TRUE(s.at(165, 40).near(kGreen)) << s.at(165, 40);

  // The PNG on disk holds the same picture, in its place on the device: the
  // banner's strip above it.
  TempContent back;
  std::filesystem::copy_file(shot, back.dir() / "art" / "shot.png");
  cr::Log log;
  cr::Assets assets(back.dir(), log);
  auto png = assets.sprite("shot");
  ASSERT_TRUE(png);
  const cr::DeviceLayout& d = s.engine().device();
  ASSERT_EQ(png->texture->width, d.width);
  ASSERT_EQ(png->texture->height, d.height);
  ASSERT_GT(d.view.y, 0);
  EXPECT_EQ(png->texture->pixels(), s.devicePixels().rgba);
  const size_t row = static_cast<size_t>(d.width) * 4;
  for (int y = 0; y < d.view.h; y += 37)
    EXPECT_TRUE(std::equal(s.pixels().rgba.begin() + static_cast<long>(y * row),
                           s.pixels().rgba.begin() + static_cast<long>((y + 1) * row),
                           s.devicePixels().rgba.begin() + static_cast<long>((d.view.y + y) * row)))
        << "view row " << y;
}

TEST(Render, ScreenshotsRefuseWhatTheyCannotWrite) {
  TempContent c;
  std::string error;
  EXPECT_FALSE(cr::savePng(cr::Texture{}, c.dir() / "empty.png", &error));
  EXPECT_NE(error.find("no pixels"), std::string::npos) << error;

  cr::Texture one;
  one.width = one.height = 1;
  one.rgba = {1, 2, 3, 255};
  c.write("plainfile", "x");
  EXPECT_FALSE(cr::savePng(one, c.dir() / "plainfile" / "shot.png", &error)) << "a folder that is a file";
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(cr::savePng(one, c.dir() / "made" / "on" / "demand.png", &error)) << error;

  c.write("scenes/S.json", scene::file({scene::camera()}));
  DrawnScene s(c, "S");
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_FALSE(cr::saveScreenshot(s.renderer(), c.dir() / "early.png", &error)) << "nothing drawn yet";
  EXPECT_NE(error.find("no frame"), std::string::npos) << error;
  auto bare = boot(c.dir());
  EXPECT_FALSE(cr::saveScreenshot(bare->engine(), c.dir() / "none.png", &error));
  EXPECT_NE(error.find("no renderer"), std::string::npos) << error;
}
