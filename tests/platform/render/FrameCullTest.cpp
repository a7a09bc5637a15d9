// The frame's cull: which draws it leaves out, clips or draws unblended, read
// from a texture's alpha blocks; and on the real renderer, that a frame drawn
// with it is the same picture, byte for byte, as one drawn without it.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/backends/sdl/FrameCull.h"
#include "platform/backends/sdl/SdlRenderer.h"
#include "platform/render/RenderSupport.h"

using namespace crtest;
using cr::AlphaCoverage;
using cr::CullMark;
using cr::DrawRecord;
using cr::PixelBox;

namespace {

// A 64 x 64 texture: opaque in [16, 48) x [16, 48), a soft ring around it,
// clear elsewhere; with `holeAt` one clear texel inside the opaque square.
std::vector<uint8_t> ringArt(int holeX = -1, int holeY = -1) {
  std::vector<uint8_t> px(64 * 64 * 4, 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = &px[(y * 64 + x) * 4];
      p[0] = 200;
      const bool inner = x >= 16 && x < 48 && y >= 16 && y < 48, ring = x >= 12 && x < 52 && y >= 12 && y < 52;
      p[3] = inner ? 255 : ring ? 100 : 0;
      if (x == holeX && y == holeY) p[3] = 0;
    }
  return px;
}

TEST(AlphaCoverage, TellsClearOpaqueAndContentApartByBlock) {
  const std::vector<uint8_t> px = ringArt();
  const AlphaCoverage c = AlphaCoverage::of(px.data(), 64, 64);
  EXPECT_TRUE(c.opaque({17, 17, 47, 47}));
  EXPECT_TRUE(c.opaque({20, 20, 30, 30})) << "inside opaque blocks";
  EXPECT_FALSE(c.opaque({15, 16, 48, 48})) << "one column of the ring";
  EXPECT_FALSE(c.opaque({0, 0, 64, 64}));
  EXPECT_EQ(c.content({0, 0, 64, 64}), (PixelBox{8, 8, 56, 56})) << "the ring's blocks, 8 texels a side";
  EXPECT_EQ(c.content({30, 0, 64, 64}), (PixelBox{30, 8, 56, 56})) << "met with what was asked";
  EXPECT_TRUE(c.content({0, 0, 8, 64}).empty());
  EXPECT_TRUE(c.content({56, 56, 90, 90}).empty()) << "clamped to the texture";
  const std::vector<uint8_t> holed = ringArt(30, 30);
  EXPECT_FALSE(AlphaCoverage::of(holed.data(), 64, 64).opaque({17, 17, 47, 47})) << "one clear texel";
  // A size that is not a multiple of the block: the last blocks are partial.
  std::vector<uint8_t> odd(13 * 5 * 4, 255);
  const AlphaCoverage o = AlphaCoverage::of(odd.data(), 13, 5);
  EXPECT_TRUE(o.opaque({0, 0, 13, 5}));
  EXPECT_EQ(o.content({0, 0, 13, 5}), (PixelBox{0, 0, 13, 5}));
}

// Records of a 100 x 100 view, as the renderer makes them. Texels [17, 47) of
// the ring art are opaque with every texel linear filtering reads for them.
struct Frame {
  int texA = 0, texB = 0, viewTex = 0, layerTex = 0;
  SDL_Texture* a = reinterpret_cast<SDL_Texture*>(&texA);  // the ring art
  SDL_Texture* b = reinterpret_cast<SDL_Texture*>(&texB);  // unknown coverage
  SDL_Texture* view = reinterpret_cast<SDL_Texture*>(&viewTex);
  SDL_Texture* layer = reinterpret_cast<SDL_Texture*>(&layerTex);
  std::vector<uint8_t> px = ringArt();
  AlphaCoverage cov = AlphaCoverage::of(px.data(), 64, 64);
  std::vector<DrawRecord> rs;

  Frame() {
    rs.push_back(step(DrawRecord::Target, view));
    DrawRecord clear = step(DrawRecord::Clear);
    clear.color = {10, 20, 30, 255};
    rs.push_back(clear);
  }
  static DrawRecord step(DrawRecord::Kind k, SDL_Texture* t = nullptr) {
    DrawRecord r;
    r.kind = k;
    r.texture = t;
    return r;
  }
  // An axis-aligned quad over pixels [x0, x1) x [y0, y1) showing texels [u0, u1) x [v0, v1) of 64.
  size_t quad(SDL_Texture* t, float x0, float y0, float x1, float y1, float u0 = 0, float v0 = 0, float u1 = 64,
              float v1 = 64, Uint8 alpha = 255) {
    DrawRecord r = step(DrawRecord::Quad, t);
    const SDL_Color c{255, 255, 255, alpha};
    r.v[0] = {{x0, y1}, c, {u0 / 64, v1 / 64}};
    r.v[1] = {{x1, y1}, c, {u1 / 64, v1 / 64}};
    r.v[2] = {{x1, y0}, c, {u1 / 64, v0 / 64}};
    r.v[3] = {{x0, y0}, c, {u0 / 64, v0 / 64}};
    rs.push_back(r);
    return rs.size() - 1;
  }
  // A mask run laid over [x0, x1) x [y0, y1) of the view; returns its first and last record.
  std::pair<size_t, size_t> maskRun(int x0, int y0, int x1, int y1) {
    const size_t first = rs.size();
    const SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
    rs.push_back(step(DrawRecord::Target, layer));
    DrawRecord clip = step(DrawRecord::Clip);
    clip.rect = area, clip.hasRect = true;
    rs.push_back(clip);
    DrawRecord fill = step(DrawRecord::Fill);
    fill.rect = area;
    rs.push_back(fill);
    quad(a, static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1));
    rs.push_back(step(DrawRecord::Clip));
    rs.push_back(step(DrawRecord::Target, view));
    DrawRecord copy = step(DrawRecord::Copy, layer);
    copy.rect = area;
    rs.push_back(copy);
    return {first, rs.size() - 1};
  }
  std::vector<CullMark> cull(long long minSaving = 500) {
    rs.push_back(step(DrawRecord::Target));
    cr::CullInput in;
    in.records = &rs;
    in.view = view;
    in.width = in.height = 100;
    in.coverage = [this](SDL_Texture* t) { return t == a ? &cov : nullptr; };
    in.minSaving = minSaving;
    return cr::cullFrame(in);
  }
};

TEST(FrameCull, LeavesOutWhatNoPixelWouldShow) {
  struct Case {
    const char* what;
    std::function<size_t(Frame&)> draw;  // returns the record that must be left out
  } cases[] = {
      {"the clear under an opaque quad over the view",
       [](Frame& f) {
         f.quad(f.a, -50, -50, 150, 150, 17, 17, 47, 47);
         return size_t{1};
       }},
      {"a quad wholly under a later opaque one",
       [](Frame& f) {
         const size_t under = f.quad(f.b, 20, 20, 40, 40);
         f.quad(f.a, 0, 0, 60, 60, 17, 17, 47, 47);
         return under;
       }},
      {"a quad whose tints are all transparent", [](Frame& f) { return f.quad(f.b, 0, 0, 100, 100, 0, 0, 64, 64, 0); }},
      {"a quad showing clear texels only", [](Frame& f) { return f.quad(f.a, 0, 0, 50, 50, 0, 0, 6, 6); }},
      {"a mask run under a later opaque quad",
       [](Frame& f) {
         const auto run = f.maskRun(10, 10, 30, 30);
         f.quad(f.a, 0, 0, 50, 50, 17, 17, 47, 47);
         return run.second;
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Frame f;
    const size_t gone = k.draw(f);
    const std::vector<CullMark> marks = f.cull();
    EXPECT_TRUE(marks[gone].skip);
    size_t skipped = 0;
    for (size_t i = 0; i < marks.size(); ++i) skipped += marks[i].skip ? 1 : 0;
    const auto run = std::find_if(f.rs.begin() + 2, f.rs.end(),
                                  [&](const DrawRecord& r) { return r.kind == DrawRecord::Target && r.texture == f.layer; });
    const size_t expected = run == f.rs.end() ? 1 : gone - static_cast<size_t>(run - f.rs.begin()) + 1;
    EXPECT_EQ(skipped, expected) << "nothing else (a mask run goes whole)";
    EXPECT_FALSE(marks[0].skip) << "the view's target";
  }
}

TEST(FrameCull, KeepsWhatMayShowThrough) {
  struct Case {
    const char* what;
    std::function<void(Frame&)> over;  // drawn after the quad that must stay
  } cases[] = {
      {"a translucent quad over it", [](Frame& f) { f.quad(f.a, 0, 0, 100, 100, 17, 17, 47, 47, 128); }},
      {"an opaque quad one pixel short of it", [](Frame& f) { f.quad(f.a, 21, 20, 60, 60, 17, 17, 47, 47); }},
      {"opaque texels beside the ring (linear filtering reads it)",
       [](Frame& f) { f.quad(f.a, 0, 0, 100, 100, 16, 16, 48, 48); }},
      {"a quad of unknown coverage", [](Frame& f) { f.quad(f.b, 0, 0, 100, 100); }},
      {"a turned opaque quad",
       [](Frame& f) {
         f.quad(f.a, 0, 0, 100, 100, 17, 17, 47, 47);
         f.rs.back().v[2].position.x += 1;
       }},
      {"an opaque quad inside a mask run", [](Frame& f) { f.maskRun(0, 0, 100, 100); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Frame f;
    const size_t kept = f.quad(f.b, 20, 20, 40, 40);
    k.over(f);
    const std::vector<CullMark> marks = f.cull();
    EXPECT_FALSE(marks[kept].skip);
    EXPECT_FALSE(marks[1].skip) << "the clear";
    EXPECT_EQ(marks[kept].pieces, 0);
  }
}

TEST(FrameCull, ClipsClearMarginsAndHiddenStripsAndDrawsOpaqueLayersUnblended) {
  Frame f;
  // The ring art over [0, 64) of the view: its clear margin (8 texels a side) is clipped off.
  const size_t ring = f.quad(f.a, 0, 0, 64, 64);
  // Unknown art across the view, its lower half under an opaque band that spans it.
  const size_t wide = f.quad(f.b, 0, 0, 100, 100);
  const size_t band = f.quad(f.a, -10, 50, 110, 120, 17, 17, 47, 47);
  const std::vector<CullMark> marks = f.cull();
  ASSERT_EQ(marks[ring].pieces, 1);
  const PixelBox clip = marks[ring].scissors[0];
  EXPECT_TRUE(clip.contains({7, 7, 57, 50}))
      << "every texel that is not clear and the half texel filtering reads, above the band";
  EXPECT_TRUE((PixelBox{4, 4, 60, 50}).contains(clip)) << "and not much more, and not what the band hides";
  EXPECT_FALSE(marks[ring].unblended) << "the ring is not opaque";
  ASSERT_EQ(marks[wide].pieces, 1);
  EXPECT_EQ(marks[wide].scissors[0], (PixelBox{0, 0, 100, 50}));
  EXPECT_TRUE(marks[band].unblended);
  EXPECT_EQ(marks[band].pieces, 0);
  // Small savings are not worth a split batch.
  Frame g;
  const size_t small = g.quad(g.a, 0, 0, 16, 16);
  EXPECT_EQ(g.cull(500)[small].pieces, 0);
  // Crossed whole through its middle: drawn twice, above and below the band.
  Frame h;
  const size_t back = h.quad(h.b, 0, 0, 100, 100);
  h.quad(h.a, -10, 40, 110, 60, 17, 17, 47, 47);
  const CullMark m = h.cull()[back];
  ASSERT_EQ(m.pieces, 2);
  EXPECT_EQ(m.scissors[0], (PixelBox{0, 0, 100, 40}));
  EXPECT_EQ(m.scissors[1], (PixelBox{0, 60, 100, 100}));
}

// The real renderer: a scene with hidden, clear, faded and masked draws under
// an opaque backdrop and panel gives the same bytes with the cull and without,
// and the cull drops the fill it should.
std::string cullScene() {
  using crtest::scene::sprite;
  return scene::file({
      scene::camera(),
      sprite("Hidden", "quarters", 0, 0, R"("sortingOrder": -2, "color": [1, 1, 1, 0.5])"),
      sprite("Backdrop", "wall", 0, 0, R"("sortingOrder": -1)"),
      sprite("Ring", "ring", -1, 2, "", R"("scale": [3, 3, 1])"),
      sprite("Faded", "quarters", 1, 1, R"("color": [1, 1, 1, 0])", R"("scale": [4, 4, 1])"),
      sprite("Masked", "quarters", 1, -2, R"("maskInteraction": "VisibleInsideMask")"),
      R"({"name": "Mask", "position": [1, -2, 0], "components": [{"type": "SpriteMask", "sprite": "ring"}]})",
      sprite("Panel", "wall", 0, -3, R"("sortingOrder": 5)", R"("scale": [1, 0.3, 1])"),
      sprite("Turned", "quarters", -1.5f, -3, R"("sortingOrder": 6, "color": [1, 0.5, 0.5, 0.8])", R"("rotation": 30)"),
  });
}

}  // namespace

TEST(FrameCull, TheRendererDrawsTheSameBytesWithFewerDraws) {
  TempContent c;
  writeArt(c, "quarters", 10, 10, [](int x, int y) {
    return y < 5 ? (x < 5 ? Rgba{255, 0, 0} : Rgba{0, 255, 0}) : (x < 5 ? Rgba{0, 0, 255} : Rgba{255, 255, 0});
  });
  writeArt(c, "wall", 40, 60, [](int x, int y) { return Rgba{(x * 37) % 256, (y * 11) % 256, 90}; });
  writeArt(c, "ring", 32, 32, [](int x, int y) {
    const int dx = x - 16, dy = y - 16, d = dx * dx + dy * dy;
    return d < 36 ? Rgba{250, 250, 250, 255} : d < 100 ? Rgba{250, 120, 0, 140} : Rgba{0, 0, 0, 0};
  });
  c.write("art/sprites.json", R"({"quarters": {"ppu": 10}, "wall": {"ppu": 6}, "ring": {"ppu": 10}})");
  c.write("scenes/Cull.json", cullScene());
  DrawnScene s(c, "Cull");
  ASSERT_TRUE(s.ok()) << s.error();
  auto& renderer = dynamic_cast<cr::SdlRenderer&>(s.renderer());
  s.frame(2);
  std::vector<DrawRecord> culled, full;
  renderer.recordDraws(&culled);
  s.frame();
  const cr::Texture withCull = s.pixels(), deviceWith = s.devicePixels();
  renderer.setCulling(false);
  renderer.recordDraws(&full);
  s.frame();
  renderer.recordDraws(nullptr);
  EXPECT_EQ(s.pixels().rgba, withCull.rgba) << "the view, byte for byte";
  EXPECT_EQ(s.devicePixels().rgba, deviceWith.rgba) << "the device frame";
  if (s.pixels().rgba != withCull.rgba) {
    cr::savePng(withCull, screenshotPath("cull-with"));
    cr::savePng(s.pixels(), screenshotPath("cull-without"));
  }
  auto count = [](const std::vector<DrawRecord>& rs, DrawRecord::Kind k) {
    return std::count_if(rs.begin(), rs.end(), [&](const DrawRecord& r) { return r.kind == k; });
  };
  EXPECT_EQ(count(full, DrawRecord::Clear), 1) << "without the cull, the view is cleared";
  EXPECT_EQ(count(culled, DrawRecord::Clear), 0) << "the backdrop covers the view: no clear";
  auto tinted = [](const std::vector<DrawRecord>& rs, Uint8 alpha) {
    return std::count_if(rs.begin(), rs.end(),
                         [&](const DrawRecord& r) { return r.kind == DrawRecord::Quad && r.v[0].color.a == alpha; });
  };
  EXPECT_EQ(tinted(full, 128) - tinted(culled, 128), 1) << "the hidden sprite, under the backdrop";
  EXPECT_EQ(tinted(full, 0) - tinted(culled, 0), 1) << "the faded one";
  const auto backdrop = std::find_if(
      full.begin(), full.end(), [](const DrawRecord& r) { return r.kind == DrawRecord::Quad && r.v[0].color.a == 255; });
  ASSERT_NE(backdrop, full.end());
  EXPECT_EQ(std::count_if(culled.begin(), culled.end(),
                          [&](const DrawRecord& r) {
                            return r.kind == DrawRecord::Quad && r.texture == backdrop->texture &&
                                   r.v[0].position.x == backdrop->v[0].position.x &&
                                   r.v[2].position.y == backdrop->v[2].position.y;
                          }),
            2)
      << "the backdrop drawn above and below the panel";
  EXPECT_EQ(count(culled, DrawRecord::Copy), count(full, DrawRecord::Copy)) << "the mask run shows";
  EXPECT_GT(count(culled, DrawRecord::TextureBlend), count(full, DrawRecord::TextureBlend))
      << "the backdrop drawn unblended";
  // Culling back on: the same picture again.
  renderer.setCulling(true);
  s.frame();
  EXPECT_EQ(s.pixels().rgba, withCull.rgba);
}
