// The art cache: sprites sized from the PNG header and decoded on first use of
// their pixels, broken files refused with the reason, and a scene's art released
// when the scene is left unless something still holds it (a persistent object,
// the next scene, a raw texture), GPU copies included.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Engine.h"
#include "platform/render/Assets.h"
#include "platform/render/RenderSupport.h"
#include "platform/backends/sdl/SdlRenderer.h"
#include "platform/render/SpriteRenderer.h"

using namespace crtest;

namespace {

std::vector<uint8_t> bytesOf(const std::filesystem::path& f) {
  std::ifstream in(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void writeBytes(const std::filesystem::path& f, const std::vector<uint8_t>& b) {
  std::ofstream(f, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
}
// A PNG's first 24 bytes (signature, IHDR length and type, width, height) with this size.
std::vector<uint8_t> pngHeader(uint32_t w, uint32_t h) {
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
  return b;
}
size_t errorsIn(cr::Log& log) {
  size_t n = 0;
  for (auto& l : log.lines()) n += l.level == cr::LogLevel::Error;
  return n;
}

}  // namespace

TEST(Assets, ArtIsSizedAtLoadAndDecodedOnFirstUseOfItsPixels) {
  TempContent c;
  writeArt(c, "pattern", 3, 2, [](int x, int y) { return Rgba{x * 80, y * 200, 7, 255 - x}; });
  cr::Log log;
  cr::Assets assets(c.dir(), log);
  auto s = assets.sprite("pattern");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->w, 3);
  EXPECT_EQ(s->h, 2);
  ASSERT_EQ(s->texture->width, 3);
  EXPECT_EQ(s->texture->height, 2);
  EXPECT_FALSE(s->texture->pixelsInMemory()) << "nothing drew it yet";

  const std::vector<uint8_t>& px = s->texture->pixels();
  ASSERT_EQ(px.size(), 3u * 2u * 4u);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const uint8_t* p = &px[static_cast<size_t>((y * 3 + x) * 4)];
      EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{x * 80, y * 200, 7, 255 - x}))
          << x << "," << y;
    }
  EXPECT_TRUE(s->texture->pixelsInMemory());
  EXPECT_EQ(assets.sprite("pattern"), s) << "asked again, the same sprite";
  EXPECT_EQ(errorsIn(log), 0u);
}

TEST(Assets, BrokenArtIsRefusedWithTheReason) {
  TempContent c;
  writeArt(c, "good", 8, 8, [](int x, int y) { return Rgba{x * 30, y * 30, 0, 255}; });
  auto good = bytesOf(c.dir() / "art" / "good.png");
  // A 1x1 red BMP (24-bit, one padded row) stored under a .png name: only PNG and
  // JPEG have a header check before decoding, so any other format is refused.
  std::vector<uint8_t> bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                              1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0x13, 0x0b, 0, 0, 0x13, 0x0b, 0, 0, 0, 0, 0, 0,
                              0, 0, 0, 0, 0, 0, 255, 0};
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* loadError;
  } cases[] = {
      {"empty", {}, "image is empty"},
      {"cut", std::vector<uint8_t>(good.begin(), good.begin() + 12), "PNG header is incomplete"},
      {"zero", pngHeader(0, 5), "image has no pixels"},
      {"huge", pngHeader(100000, 1), "more than 16384x16384"},
      {"too many pixels", pngHeader(16384, 16384), "and 16777216 pixels in all"},
      {"bmp", bmp, "not a PNG or JPEG image"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    writeBytes(c.dir() / "art" / (std::string(k.name) + ".png"), k.bytes);
    cr::Log log;
    cr::Assets assets(c.dir(), log);
    auto s = assets.sprite(k.name);
    {
      EXPECT_FALSE(s);
      ASSERT_EQ(errorsIn(log), 1u);
      EXPECT_NE(log.lines().back().text.find("sprite '" + std::string(k.name) + "'"), std::string::npos);
      EXPECT_NE(log.lines().back().text.find(k.loadError), std::string::npos) << log.lines().back().text;
      EXPECT_FALSE(assets.sprite(k.name));
      EXPECT_EQ(errorsIn(log), 1u) << "a refused name is not read again";
    }
  }

  // A valid header over missing data: sized at load, refused (once, logged) when first decoded.
  writeBytes(c.dir() / "art" / "truncated.png", std::vector<uint8_t>(good.begin(), good.begin() + 40));
  cr::Log log;
  cr::Assets assets(c.dir(), log);
  auto s = assets.sprite("truncated");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->w, 8);
  EXPECT_EQ(errorsIn(log), 0u);
  EXPECT_TRUE(s->texture->pixels().empty());
  EXPECT_TRUE(s->texture->pixels().empty());
  ASSERT_EQ(errorsIn(log), 1u);
  EXPECT_NE(log.lines().back().text.find("sprite 'truncated' could not be read"), std::string::npos);
}

TEST(Assets, LeavingASceneReleasesItsArtUnlessSomethingStillHoldsIt) {
  TempContent c;
  for (const char* art : {"a", "shared", "keep", "frame", "b", "raw"}) solidArt(c, art, 4, 4, {200, 100, 50});
  c.write("animations/blink.json", R"({"initial": "Blink", "states": [{"name": "Blink", "loop": true, "fps": 2,
                                       "frames": ["frame", "a"]}]})");
  c.write("scenes/build.json", R"({"scenes": ["A", "B"]})");
  c.write("scenes/A.json", scene::file({scene::camera(), scene::sprite("OnlyA", "a", 0, 0),
                                        scene::sprite("SharedA", "shared", 1, 0), scene::sprite("Keeper", "keep", 2, 0),
                                        R"({"name": "Blinker", "components": [{"type": "SpriteRenderer", "sprite": "a"},
                                            {"type": "Animator", "controller": "blink"}]})"}));
  c.write("scenes/B.json", scene::file({scene::camera(), scene::sprite("SharedB", "shared", 0, 0),
                                        scene::sprite("OnlyB", "b", 1, 0)}));
  auto h = boot(c.dir());
  cr::Engine& e = h->engine();
  e.loadSceneNow("A");
  h->step();
  e.find("Keeper")->markPersistent();
  auto spriteOf = [&](const char* object) { return e.find(object)->getComponent<cr::SpriteRenderer>()->sprite; };
  std::weak_ptr<const cr::Sprite> a = spriteOf("OnlyA");
  std::weak_ptr<const cr::Texture> aTexture = a.lock()->texture;
  uint64_t aId = a.lock()->texture->id;
  cr::SpriteRef shared = spriteOf("SharedA");
  cr::SpriteRef kept = spriteOf("Keeper");
  std::weak_ptr<const cr::Sprite> frame = e.assets().sprite("frame");
  ASSERT_FALSE(frame.expired()) << "the controller's clip holds it while the scene lives";
  EXPECT_EQ(e.assets().loadedControllers(), 1u);
  // A texture held on its own (as a raw image holds one) keeps its sprite in the cache.
  cr::TextureRef held = e.assets().sprite("raw")->texture;

  ASSERT_TRUE(e.loadScene("B"));
  h->step();
  ASSERT_EQ(e.activeScene(), "B");
  EXPECT_TRUE(a.expired()) << "only scene A used it";
  EXPECT_TRUE(aTexture.expired());
  EXPECT_TRUE(frame.expired()) << "the controller went with the scene, and its clip's sprites with it";
  EXPECT_EQ(e.assets().loadedControllers(), 0u);
  EXPECT_EQ(e.assets().sprite("shared"), shared) << "scene B uses it: kept, not read again";
  EXPECT_EQ(spriteOf("SharedB"), shared);
  EXPECT_EQ(spriteOf("Keeper"), kept) << "the persistent object's sprite survives";
  EXPECT_EQ(e.assets().loadedSprites(), 4u) << "shared, keep, b, raw";
  EXPECT_EQ(e.assets().sprite("raw")->texture, held);
  EXPECT_FALSE(kept->texture->pixelsInMemory()) << "nothing draws in this run: nothing decoded";

  ASSERT_TRUE(e.loadScene("A"));
  h->step();
  auto again = spriteOf("OnlyA");
  ASSERT_TRUE(again);
  EXPECT_NE(again->texture->id, aId) << "read afresh after its release";
  EXPECT_EQ(spriteOf("Keeper"), kept);
}

TEST(Assets, ADrawnScenesTexturesLeaveTheRendererAtTheFirstFrameAfterTheSwitch) {
  TempContent c;
  for (const char* art : {"a", "shared", "b"}) solidArt(c, art, 4, 4, {200, 100, 50});
  c.write("scenes/build.json", R"({"scenes": ["A", "B"]})");
  c.write("scenes/A.json", scene::file({scene::camera(), scene::sprite("OnlyA", "a", 0, 0),
                                        scene::sprite("SharedA", "shared", 1, 0)}));
  c.write("scenes/B.json", scene::file({scene::camera(), scene::sprite("SharedB", "shared", 0, 0),
                                        scene::sprite("OnlyB", "b", 1, 0)}));
  DrawnScene s(c, "A");
  ASSERT_TRUE(s.ok()) << s.error();
  auto& r = static_cast<cr::SdlRenderer&>(s.renderer());
  s.frame();
  EXPECT_TRUE(s.engine().assets().sprite("a")->texture->pixelsInMemory()) << "decoded for its upload";
  EXPECT_EQ(r.cachedTextureCount(), 2u);
  long long uploads = r.uploads();
  ASSERT_TRUE(s.engine().loadScene("B"));
  s.frame(2);
  ASSERT_EQ(s.engine().activeScene(), "B");
  EXPECT_EQ(r.cachedTextureCount(), 2u) << "shared and b; a's copy is gone";
  EXPECT_EQ(r.uploads(), uploads + 1) << "only b is new";
}
