// A frame's recorded SDL work, replayed with one plain SDL call per sprite,
// must give the picture the renderer drew: nothing the frame showed may be
// missing from the record, and flips, turns, mirrors, tints, slices, mask runs
// and fills must come out the same.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/backends/sdl/DrawReplay.h"
#include "platform/render/RenderSupport.h"
#include "platform/backends/sdl/SdlRenderer.h"

using namespace crtest;
using crtest::scene::camera;
using crtest::scene::sprite;

namespace {

const Rgba kBg{51, 51, 204};

// Quarters that tell every flip and turn apart: red, green above; blue, yellow below.
void writeReplayArt(const TempContent& c) {
  writeArt(c, "quarters", 10, 10, [](int x, int y) {
    if (y < 5) return x < 5 ? Rgba{255, 0, 0} : Rgba{0, 255, 0};
    return x < 5 ? Rgba{0, 0, 255} : Rgba{255, 255, 0};
  });
  writeArt(c, "frame", 12, 12, [](int x, int y) {
    return (x < 3 || y < 3 || x >= 9 || y >= 9) ? Rgba{255, 0, 0} : Rgba{0, 200, 0};
  });
  solidArt(c, "mask", 10, 20, {255, 255, 255});
  solidArt(c, "bar", 16, 16, {255, 140, 0});
  c.write("art/sprites.json", R"({"quarters": {"ppu": 10}, "frame": {"ppu": 10, "border": [3, 3, 3, 3]},
    "mask": {"ppu": 10}})");
}

std::string replayScene() {
  return scene::file({
      camera(),
      sprite("Plain", "quarters", -2, 3.5f),
      sprite("Turned", "quarters", 0, 3.5f, "", R"("rotation": 30, "scale": [1.5, 1, 1])"),
      sprite("FlipX", "quarters", 2, 3.5f, R"("flipX": true)"),
      sprite("FlipY", "quarters", -2, 2, R"("flipY": true)"),
      sprite("Mirrored", "quarters", 0, 2, "", R"("scale": [-1.5, 1, 1], "rotation": -20)"),
      sprite("Tinted", "quarters", 2, 2, R"("color": [1, 0.5, 0.5, 0.6])"),
      sprite("Over", "quarters", 2.3f, 2.3f, R"("sortingOrder": 1)"),
      sprite("Sliced", "frame", 0, 0.3f, R"("drawMode": "Sliced", "size": [3, 1.5])"),
      // Two mask runs: one hidden under the masks, one kept inside them.
      sprite("Outside", "quarters", -2, -2, R"("maskInteraction": "VisibleOutsideMask", "sortingOrder": 2)"),
      sprite("Inside", "quarters", 2, -2, R"("maskInteraction": "VisibleInsideMask", "sortingOrder": 3)"),
      R"({"name": "MaskA", "position": [-1.6, -2, 0], "components": [{"type": "SpriteMask", "sprite": "mask"}]})",
      R"({"name": "MaskB", "position": [2.4, -2, 0], "components": [{"type": "SpriteMask", "sprite": "mask"}]})",
      // A radial fill (drawn as triangles) on a canvas.
      R"({"name": "Canvas", "components": [{"type": "Canvas", "sortingLayer": "Canvas"},
                                           {"type": "CanvasScaler", "referenceResolution": [1080, 1920]}],
          "children": [{"name": "Dial", "position": [0, -700, 0], "components": [
             {"type": "Image", "sprite": "bar", "size": [300, 300], "imageType": "Filled",
              "fillMethod": "Radial360", "fillAmount": 0.6}]}]})",
  });
}

}  // namespace

TEST(DrawReplay, PlainCallsFromTheRecordRedrawTheSamePicture) {
  TempContent c;
  writeReplayArt(c);
  c.write("scenes/S.json", replayScene());
  DrawnScene s(c, "S");
  ASSERT_TRUE(s.ok()) << s.error();
  auto& renderer = dynamic_cast<cr::SdlRenderer&>(s.renderer());
  s.frame(2);

  std::vector<cr::DrawRecord> record;
  renderer.recordDraws(&record);
  s.frame();
  renderer.recordDraws(nullptr);
  const cr::Texture ours = s.pixels();
  auto count = [&](cr::DrawRecord::Kind k) {
    return std::count_if(record.begin(), record.end(), [&](const cr::DrawRecord& r) { return r.kind == k; });
  };
  // The fixture reaches the mask layers and the fills' triangles.
  ASSERT_EQ(count(cr::DrawRecord::Copy), 3) << "two layers laid over the view, one coverage kept";
  ASSERT_GT(count(cr::DrawRecord::Triangle), 0);

  cr::DrawReplay replay(record);
  EXPECT_EQ(replay.run(renderer.sdl()), static_cast<size_t>(count(cr::DrawRecord::Quad)));
  cr::Texture bare;
  ASSERT_TRUE(renderer.readPixels(bare));
  ASSERT_EQ(bare.rgba.size(), ours.rgba.size());

  size_t shown = 0, differ = 0, pixels = ours.rgba.size() / 4;
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t *a = &ours.rgba[i * 4], *b = &bare.rgba[i * 4];
    int worst = 0;
    for (int k = 0; k < 4; ++k) worst = std::max(worst, std::abs(a[k] - b[k]));
    if (worst > 24) ++differ;
    if (!Rgba{a[0], a[1], a[2], a[3]}.near(kBg, 8)) ++shown;
  }
  EXPECT_GT(shown, pixels / 10) << "the frame shows the fixture";
  EXPECT_LE(differ, pixels / 500) << differ << " of " << pixels << " pixels differ";
  if (differ > pixels / 500) {
    cr::savePng(ours, screenshotPath("replay-ours"));
    cr::savePng(bare, screenshotPath("replay-bare"));
  }

  // The replay's colour and alpha settings on shared textures do not reach our next frame.
  s.frame();
  EXPECT_EQ(s.pixels().rgba, ours.rgba);
}

// Sprites wholly outside the view cost no quad; one across the view's edge is
// drawn, and the picture is what it was with the far ones left out.
TEST(DrawReplay, SpritesOutsideTheViewAreNotDrawn) {
  TempContent c;
  writeReplayArt(c);
  const std::string near = sprite("Edge", "quarters", 0, 0, "", R"("scale": [40, 1, 1])");
  c.write("scenes/Far.json", scene::file({camera(), sprite("In", "quarters", 1, 1), near,
                                          sprite("Right", "quarters", 100, 0), sprite("Below", "quarters", 0, -100),
                                          sprite("Turned", "quarters", -60, 60, "", R"("rotation": 45)")}));
  c.write("scenes/Near.json", scene::file({camera(), sprite("In", "quarters", 1, 1), near}));
  std::vector<cr::Texture> pictures;
  for (const char* name : {"Far", "Near"}) {
    DrawnScene s(c, name);
    ASSERT_TRUE(s.ok()) << s.error();
    auto& renderer = dynamic_cast<cr::SdlRenderer&>(s.renderer());
    s.frame(2);
    std::vector<cr::DrawRecord> record;
    renderer.recordDraws(&record);
    s.frame();
    renderer.recordDraws(nullptr);
    EXPECT_EQ(
        std::count_if(record.begin(), record.end(), [](const cr::DrawRecord& r) { return r.kind == cr::DrawRecord::Quad; }),
        2)
        << name << ": the sprite in view and the one across its edge";
    pictures.push_back(s.pixels());
  }
  EXPECT_EQ(pictures[0].rgba, pictures[1].rgba);
}
