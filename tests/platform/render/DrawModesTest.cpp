// How single things are drawn: transforms, flips, pivots, tints, sliced and
// tiled sprites, image fills, raw images, masks that keep the inside, texts,
// particles, and the texture cache across a device reset.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/backends/sdl/SdlRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/render/RenderSupport.h"

using namespace crtest;
using crtest::scene::camera;
using crtest::scene::sprite;

namespace {
// Every probe that expects nothing drawn compares with kBg, so it has to match the colour the
// scene's camera clears to.
const Rgba kBg{51, 51, 204}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kBlack{0, 0, 0}, kWhite{255, 255, 255};

// 10 x 10 px at 10 px per unit: left half red, right half blue.
void halvesArt(const TempContent& c) {
  // The two halves differ so that a flip or a turn shows. At 10 px per unit the sprite is one unit
  // wide: with a centred pivot red covers x -0.5..0 and blue 0..0.5.
  writeArt(c, "halves", 10, 10, [](int x, int) { return x < 5 ? kRed : kBlue; });
  writeArt(c, "halvesCorner", 10, 10, [](int x, int) { return x < 5 ? kRed : kBlue; });
  // The pivot belongs to the sprite's entry, so the corner case needs a second image with the same
  // pixels. Pivot [0, 0] puts the lower-left corner on the object's position: the sprite then
  // covers 0..1 on both axes, with the colour seam at x 0.5.
  c.write("art/sprites.json", R"({"halves": {"ppu": 10}, "halvesCorner": {"ppu": 10, "pivot": [0, 0]}})");
}
}  // namespace

// Builds one small scene per case, draws a single frame and reads it back at world positions,
// where y points up.
TEST(DrawModes, SpritesFollowTransformFlipPivotAndTint) {
  struct Probe {
    float x, y;
    Rgba expect;
  };
  // The object is complete scene JSON, so a case can wrap the sprite in a parent. For that one the
  // child lands at 1 + 2 x 0.5 = 2 and is two units wide: red covers x 1..2, blue 2..3, and 0.25
  // is background. In the quarter turn, the point (-0.25, 0) of the red half moves to (0, -0.25),
  // so red ends up below blue.
  struct Case {
    const char* what;
    std::string object;
    std::vector<Probe> probes;
  } cases[] = {
      {"plain", sprite("S", "halves", 0, 0), {{-0.25f, 0, kRed}, {0.25f, 0, kBlue}, {0.7f, 0, kBg}}},
      {"flipped in x", sprite("S", "halves", 0, 0, R"("flipX": true)"), {{-0.25f, 0, kBlue}, {0.25f, 0, kRed}}},
      {"turned half round", sprite("S", "halves", 0, 0, "", R"("rotation": 180)"), {{-0.25f, 0, kBlue}, {0.25f, 0, kRed}}},
      {"turned a quarter anticlockwise",
       sprite("S", "halves", 0, 0, "", R"("rotation": 90)"),
       {{0, -0.25f, kRed}, {0, 0.25f, kBlue}, {0, 0.7f, kBg}}},
      {"stretched in x",
       sprite("S", "halves", 0, 0, "", R"("scale": [2, 1, 1])"),
       {{-0.75f, 0, kRed}, {0.75f, 0, kBlue}, {1.2f, 0, kBg}}},
      {"pivot at the lower-left corner",
       sprite("S", "halvesCorner", 0, 0),
       {{0.25f, 0.5f, kRed}, {0.75f, 0.5f, kBlue}, {-0.25f, 0.5f, kBg}, {0.5f, -0.25f, kBg}}},
      {"tinted cyan: red goes black",
       sprite("S", "halves", 0, 0, R"("color": [0, 1, 1, 1])"),
       {{-0.25f, 0, kBlack}, {0.25f, 0, kBlue}}},
      {"under a moved, scaled parent",
       R"({"name": "P", "position": [1, 1, 0], "scale": [2, 2, 1], "children": [)" + sprite("S", "halves", 0.5f, 0) + "]}",
       {{1.5f, 1, kRed}, {2.5f, 1, kBlue}, {0.25f, 1, kBg}}},
  };
  for (const Case& c : cases) {
    TempContent content;
    halvesArt(content);
    content.write("scenes/S.json", scene::file({camera(), c.object}));
    DrawnScene s(content, "S");
    // ASSERT leaves the whole test, so a scene that fails to load also ends the cases after it.
    ASSERT_TRUE(s.ok()) << s.error();
    s.frame();
    for (const Probe& p : c.probes) {
      Rgba got = s.atWorld({p.x, p.y, 0});
      EXPECT_TRUE(got.near(p.expect)) << c.what << " at (" << p.x << ", " << p.y << "): got " << got << ", expected "
                                      << p.expect;
    }
  }
}

// All three objects share one frame because they do not overlap: the sliced sprite ends at y 135,
// the tiled one lies at 162..198 and the canvas panel at 220..300.
TEST(DrawModes, SlicedSpritesKeepTheirBordersAndTiledOnesRepeat) {
  TempContent c;
  // 12 x 12 px: a 3 px red border round a green middle; borders of 3 px for slicing.
  writeArt(c, "frame", 12, 12, [](int x, int y) { return (x < 3 || y < 3 || x >= 9 || y >= 9) ? kRed : kGreen; });
  // The border is given in texture pixels, and ppu scales it together with the sprite: 12 px make
  // a tile of 1.2 units, and 3 px a border of 0.3.
  c.write("art/sprites.json", R"({"frame": {"ppu": 10, "border": [3, 3, 3, 3]}})");
  c.write("scenes/S.json", scene::file({
                               camera(),
                               // 6 x 3 units = 180 x 90 px round (100, 90): x 10..190, y 45..135; borders 0.3 units = 9 px.
                               // Stretched instead of sliced, the borders would be 45 and 22 px wide.
                               sprite("Sliced", "frame", 0, 2, R"("drawMode": "Sliced", "size": [6, 3])"),
                               // Three tiles of 1.2 units (36 px) side by side from x 46 to 154, y 162..198.
                               sprite("Tiled", "frame", 0, -1, R"("drawMode": "Tiled", "size": [3.6, 1.2])"),
                               // The same frame on a canvas (one canvas unit per pixel): borders of 3 px x 100 / 10 = 30
                               // units, where stretching would give 50.
                               R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
           {"name": "Panel", "position": [0, -110, 0], "components": [
              {"type": "Image", "sprite": "frame", "imageType": "Sliced", "size": [200, 80]}]}]})",
                           }));
  DrawnScene s(c, "S");
  ASSERT_TRUE(s.ok()) << s.error();
  s.frame();
  // Linear filtering blends a texel's width at each seam; the probes keep clear of that.
  struct Probe {
    // These are view pixels with y pointing down, chosen where slicing and stretching give
    // different colours. The sliced left border ends at x 10 + 9 = 19, a stretched one would end
    // at 55, so x 40 is green only when sliced. The tiles meet at 46 + 36 = 82, where the red
    // borders of both neighbours make a band from 73 to 91.
    const char* what;
    int x, y;
    Rgba expect;
  } probes[] = {
      {"sliced: left border", 14, 90, kRed},
      {"sliced: middle, where a stretched border would be", 40, 90, kGreen},
      {"sliced: top border", 100, 49, kRed},
      {"sliced: middle, below the top border", 100, 67, kGreen},
      {"sliced: right border", 186, 90, kRed},
      {"sliced: middle", 100, 90, kGreen},
      {"tiled: first tile's middle", 64, 180, kGreen},
      {"tiled: seam between tiles 1 and 2", 82, 180, kRed},
      {"tiled: second tile's middle", 100, 180, kGreen},
      {"tiled: beyond the last tile", 160, 180, kBg},
      {"image sliced: left border", 8, 260, kRed},
      {"image sliced: middle, where a stretched border would be", 47, 260, kGreen},
      {"image sliced: right border", 192, 260, kRed},
  };
  for (const Probe& p : probes) {
    Rgba got = s.at(p.x, p.y);
    EXPECT_TRUE(got.near(p.expect)) << p.what << ": got " << got << ", expected " << p.expect;
  }
}

TEST(DrawModes, ImageFillsShowTheirShareFromTheirOrigin) {
  // A canvas without a scaler: one canvas unit is one pixel, so the 100 x 100
  // image covers x 50..150, y 100..200 of the view.
  enum Region { LowerLeft, LowerRight, UpperLeft, UpperRight, Top, Bottom, Left, Right };
  // Indexed by Region, so the order must match the enum. The quarter points lie 30 px from the
  // centre (100, 150) on both axes, the edge points 40 px along one. A vertical fill of 0.3 covers
  // y 170..200, which takes in Bottom at 190 but not UpperLeft at 120.
  const std::pair<int, int> at[] = {{70, 180},  {130, 180}, {70, 120}, {130, 120},
                                    {100, 110}, {100, 190}, {60, 150}, {140, 150}};
  // A region in neither list is not checked. Radial fills start at the bottom with the default
  // origin and at the top with origin 2, and run clockwise unless told otherwise: 0.25 from the
  // bottom fills LowerLeft, 0.5 adds UpperLeft. Their cases use only the quarter regions, because
  // the edge points lie on the lines where such a fill starts or stops. A Simple image ignores
  // fillAmount.
  struct Case {
    const char* fields;
    std::vector<Region> filled, empty;
  } cases[] = {
      {R"("imageType": "Filled", "fillMethod": "Vertical", "fillAmount": 0.3)", {Bottom}, {Top, UpperLeft}},
      {R"("imageType": "Filled", "fillMethod": "Vertical", "fillOrigin": 1, "fillAmount": 0.3)", {Top}, {Bottom}},
      {R"("imageType": "Filled", "fillMethod": "Horizontal", "fillOrigin": 1, "fillAmount": 0.25)", {Right}, {Left}},
      {R"("imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0.25)",
       {LowerLeft},
       {LowerRight, UpperLeft, UpperRight}},
      {R"("imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0.5)",
       {LowerLeft, UpperLeft},
       {LowerRight, UpperRight}},
      {R"("imageType": "Filled", "fillMethod": "Radial360", "fillClockwise": false, "fillAmount": 0.25)",
       {LowerRight},
       {LowerLeft, UpperRight}},
      {R"("imageType": "Filled", "fillMethod": "Radial360", "fillOrigin": 2, "fillAmount": 0.75)",
       {UpperRight, LowerRight, LowerLeft},
       {UpperLeft}},
      {R"("imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0)", {}, {LowerLeft, UpperRight}},
      {R"("imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 1)",
       {LowerLeft, UpperLeft, LowerRight, UpperRight},
       {}},
      {R"("imageType": "Simple", "fillAmount": 0.5)", {Left, Right, Top, Bottom}, {}},
  };
  for (const Case& k : cases) {
    TempContent c;
    solidArt(c, "white", 8, 8, kWhite);
    // The case's fields are pasted between a comma and the closing brace, so they carry no comma
    // at either end.
    c.write("scenes/S.json", scene::file({camera(), R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Img", "components": [{"type": "Image", "sprite": "white", "size": [100, 100], )" +
                                                        std::string(k.fields) + "}]}]}"}));
    DrawnScene s(c, "S");
    ASSERT_TRUE(s.ok()) << s.error();
    s.frame();
    for (Region r : k.filled)
      EXPECT_TRUE(s.at(at[r].first, at[r].second).near(kWhite)) << k.fields << ": region " << r << " should be filled";
    // A fill that is too large fails only here, since the filled regions would still be white.
    for (Region r : k.empty)
      EXPECT_TRUE(s.at(at[r].first, at[r].second).near(kBg)) << k.fields << ": region " << r << " should be empty";
  }
}

// Three independent checks share one scene: a raw image's uvRect, an image that keeps its aspect,
// and a sprite seen only inside a mask.
TEST(DrawModes, RawImagesPreservedAspectsAndMasksThatKeepTheInside) {
  TempContent c;
  // Four 10 x 10 blocks: top row red, blue; bottom row green, white.
  writeArt(c, "quad", 20, 20, [](int x, int y) { return y < 10 ? (x < 10 ? kRed : kBlue) : (x < 10 ? kGreen : kWhite); });
  writeArt(c, "wide", 20, 10, [](int, int) { return kRed; });
  solidArt(c, "red", 20, 20, kRed);
  solidArt(c, "mask", 10, 20, kWhite);
  // At 10 px per unit the red sprite covers x -1..1, and the mask, centred at 0.5 and one unit
  // wide, covers x 0..1. So the mask reveals exactly the right half.
  c.write("art/sprites.json", R"({"red": {"ppu": 10}, "mask": {"ppu": 10}})");
  // The uvRect reads x, y, width, height, with y counted from the bottom of the texture. [0.5, 0,
  // 0.5, 0.5] is therefore the white block; counted from the top it would be the blue one.
  c.write("scenes/S.json",
          scene::file({
              camera(),
              R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
           {"name": "Raw", "position": [-50, 100, 0], "components": [
              {"type": "RawImage", "texture": "quad", "size": [40, 40], "uvRect": [0.5, 0, 0.5, 0.5]}]},
           {"name": "Wide", "position": [50, 100, 0], "components": [
              {"type": "Image", "sprite": "wide", "size": [60, 60], "preserveAspect": true}]}]})",
              // Only the half under the mask shows.
              sprite("Inside", "red", 0, -2, R"("maskInteraction": "VisibleInsideMask")"),
              R"({"name": "Mask", "position": [0.5, -2, 0], "components": [{"type": "SpriteMask", "sprite": "mask"}]})",
          }));
  DrawnScene s(c, "S");
  ASSERT_TRUE(s.ok()) << s.error();
  s.frame();
  // The lower-right quarter of the texture (white) fills the whole raw image at (50, 50).
  EXPECT_TRUE(s.at(40, 40).near(kWhite)) << s.at(40, 40);
  // Two opposite corners are probed, since the whole texture squeezed into the rectangle would
  // also be white here but red at (40, 40).
  EXPECT_TRUE(s.at(60, 60).near(kWhite)) << s.at(60, 60);
  // 2:1 in a 60 x 60 box: 60 x 30 centred at (150, 50).
  EXPECT_TRUE(s.at(150, 50).near(kRed)) << s.at(150, 50);
  // The drawn strip covers y 35..65 while the box covers 20..80, so 25 and 75 are inside the box
  // and still have to stay empty.
  EXPECT_TRUE(s.at(150, 25).near(kBg)) << s.at(150, 25);
  EXPECT_TRUE(s.at(150, 75).near(kBg)) << s.at(150, 75);
  EXPECT_TRUE(s.atWorld({0.5f, -2, 0}).near(kRed)) << s.atWorld({0.5f, -2, 0});
  EXPECT_TRUE(s.atWorld({-0.5f, -2, 0}).near(kBg)) << s.atWorld({-0.5f, -2, 0});
  // No mask at all: an inside-only sprite shows nothing.
  s.engine().find("Mask")->setActive(false);
  s.frame();
  // The same point was red under the mask, so only switching the mask off can have emptied it.
  EXPECT_TRUE(s.atWorld({0.5f, -2, 0}).near(kBg)) << s.atWorld({0.5f, -2, 0});
}

TEST(DrawModes, TextsDrawInTheirRectangleAsAligned) {
  // Returns the mean x of the near-white pixels in a box whose right and lower edges are excluded,
  // and their number through count. The wide tolerance of 60 also takes in softened glyph edges.
  // Without any ink it returns -1 instead of dividing by zero.
  auto inkCentre = [](DrawnScene& s, int x0, int y0, int x1, int y1, int& count) {
    double sum = 0;
    count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (s.at(x, y).near(kWhite, 60)) sum += x, ++count;
    return count ? sum / count : -1.0;
  };
  // The alignments are drawn in separate scenes, so their centres are kept and compared after the
  // loop.
  double centre[3];
  const char* aligns[] = {"MiddleLeft", "MiddleCenter", "MiddleRight"};
  for (int i = 0; i < 3; ++i) {
    TempContent c;
    c.write("scenes/S.json", scene::file({camera(),
                                          std::string(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Label", "components": [{"type": "Text", "text": "Hi", "fontSize": 40, "size": [160, 60],
          "alignment": ")") + aligns[i] + R"("}]}]})"}));
    DrawnScene s(c, "S");
    ASSERT_TRUE(s.ok()) << s.error();
    s.frame();
    int inside = 0, outside = 0;
    // The box is the label's own rectangle: 160 x 60 px round (100, 150). The second call is made
    // only for its count, and its area stops 10 px above that rectangle.
    centre[i] = inkCentre(s, 20, 120, 180, 180, inside);
    inkCentre(s, 0, 0, 200, 110, outside);
    EXPECT_GT(inside, 40) << aligns[i] << ": the text drew (needs fonts-comic-neue or fonts-sil-andika)";
    EXPECT_EQ(outside, 0) << aligns[i] << ": nothing drawn above the rectangle";
  }
  // Each step to the right has to move the ink by more than 20 px. If no text drew, all centres
  // are -1 and these checks fail as well.
  EXPECT_LT(centre[0], centre[1] - 20);
  EXPECT_LT(centre[1], centre[2] - 20);
  // The tolerance allows for ink that is not spread evenly over the word: the H has more of it
  // than the i.
  EXPECT_NEAR(centre[1], 100, 12);
}

TEST(DrawModes, ParticlesDrawWhereTheyFly) {
  TempContent c;
  // Speed 0 keeps the burst from flying off, and equal start and end values keep its size and
  // colour constant, so the result does not depend on how much time a frame takes.
  c.write("scenes/S.json", scene::file({camera(), R"({"name": "hit1", "position": [0, 0, 0], "components": [
      {"type": "ParticleSystem", "burstCount": 30, "startSpeed": 0, "startSize": 1, "endSize": 1,
       "startColor": [1, 1, 0, 1], "endColor": [1, 1, 0, 1], "startLifetime": 5}]})"}));
  DrawnScene s(c, "S");
  ASSERT_TRUE(s.ok()) << s.error();
  s.frame();
  EXPECT_TRUE(s.atWorld({0, 0, 0}).near(kBg)) << "nothing before play";
  // The particles show only once another frame has run after play().
  s.engine().find("hit1")->getComponent<cr::ParticleSystem>()->play();
  s.frame();
  Rgba got = s.atWorld({0, 0, 0});
  // The background has only 51 in red and in green, so both above 200 means that yellow was drawn.
  // Blue is left unchecked.
  EXPECT_GT(got.r, 200) << got;
  EXPECT_GT(got.g, 200) << got;
  EXPECT_TRUE(s.atWorld({2, 2, 0}).near(kBg));
}

TEST(DrawModes, TexturesUploadOnceAndComeBackAfterADeviceReset) {
  TempContent c;
  halvesArt(c);
  c.write("scenes/S.json", scene::file({camera(), sprite("A", "halves", -1, 0), sprite("B", "halves", 1, 0)}));
  DrawnScene s(c, "S");
  ASSERT_TRUE(s.ok()) << s.error();
  // The upload counters are read through the SDL type. The cast is unchecked, so the scene has to
  // run on that renderer.
  auto& r = static_cast<cr::SdlRenderer&>(s.renderer());
  s.frame(3);
  long long firstUploads = r.uploads();
  EXPECT_EQ(r.cachedTextureCount(), 1u) << "two sprites of one texture share one upload";
  s.frame(3);
  EXPECT_EQ(r.uploads(), firstUploads) << "nothing is uploaded again while it lives";
  // A copy of the picture, kept for comparison with the frame drawn after the reset.
  cr::Texture before = s.pixels();
  r.deviceReset();
  EXPECT_EQ(r.cachedTextureCount(), 0u);
  s.frame();
  // The reset empties the cache but not the running count, and the next frame uploads the same
  // textures again, which doubles the total.
  EXPECT_EQ(r.uploads(), 2 * firstUploads);
  EXPECT_EQ(s.pixels().rgba, before.rgba) << "the same picture after the reset";

  // A texture made at run time, then replaced by another: the new one shows.
  auto* sr = s.engine().find("A")->getComponent<cr::SpriteRenderer>();
  // In the second pass the sprite still holds the green texture, already drawn once, until the
  // white one is assigned. A stale cached upload would show up as green.
  for (Rgba colour : {kGreen, kWhite}) {
    auto t = std::make_shared<cr::Texture>();
    // The pixel data has to match the size: 4 x 4 pixels of four bytes each, 64 bytes in all.
    t->width = t->height = 4;
    for (int i = 0; i < 16; ++i)
      t->rgba.insert(t->rgba.end(), {uint8_t(colour.r), uint8_t(colour.g), uint8_t(colour.b), 255});
    sr->sprite = cr::makeSprite(t, 4);
    s.frame();
    EXPECT_TRUE(s.atWorld({-1, 0, 0}).near(colour)) << s.atWorld({-1, 0, 0});
  }
}
