// The art cache: sprites sized from the PNG header and decoded on first use of
// their pixels, broken files refused with the reason, a scene's art released
// when the scene is left unless something still holds it (a persistent object,
// the next scene, a raw texture) or, once drawn, it fits the cache's budget as
// recent art, GPU copies included; and art decoded ahead on the worker pool for
// a prepared scene.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/render/Assets.h"
#include "platform/render/RenderSupport.h"
#include "platform/backends/sdl/SdlRenderer.h"
#include "platform/render/SpriteRenderer.h"

using namespace crtest;

namespace {

// Writes small pictures into temporary content and checks when the art cache reads, decodes,
// uploads and lets go of them. The first tests ask the cache directly or run without drawing; the
// later ones draw scenes and switch between them, because only drawn art is kept as recent art.
// Weak pointers watch for a release, as a strong one would itself keep the art alive. The
// decode-ahead tests prepare a scene, run frames while the worker pool decodes, and compare the
// upload and decode counters before and after the switch.
std::vector<uint8_t> bytesOf(const std::filesystem::path& f) {
  std::ifstream in(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// The stream is a temporary, so it is flushed and closed before the function returns and the file
// can be read at once. Opening it cuts the old file to nothing, so a shorter picture leaves no
// tail of a longer one.
void writeBytes(const std::filesystem::path& f, const std::vector<uint8_t>& b) {
  std::ofstream(f, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
}
// A PNG's first 24 bytes (signature, IHDR length and type, width, height) with this size.
std::vector<uint8_t> pngHeader(uint32_t w, uint32_t h) {
  // The 8 signature bytes, the chunk length 13 and the type make 16 bytes, and the two sizes add
  // 8. That is enough to read a size from, but there is no picture behind it.
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // PNG stores numbers with the highest byte first: 100000 becomes 00 01 86 a0.
  for (uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
  return b;
}
// Each comparison adds 0 or 1, so lines of other levels are not counted.
size_t errorsIn(cr::Log& log) {
  size_t n = 0;
  for (auto& l : log.lines()) n += l.level == cr::LogLevel::Error;
  return n;
}

}  // namespace

TEST(Assets, ArtIsSizedAtLoadAndDecodedOnFirstUseOfItsPixels) {
  TempContent c;
  // Every pixel differs from the others, so swapped rows, columns or channels would show. Alpha is
  // below 255 for x above 0, which also shows whether the colours come through unchanged beside a
  // partial alpha: pixel (2,1) is 160, 200, 7, 253.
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

  // Asking for the pixels is what runs the decode. The result is four bytes a pixel with no
  // padding between rows, here 24 bytes.
  const std::vector<uint8_t>& px = s->texture->pixels();
  ASSERT_EQ(px.size(), 3u * 2u * 4u);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      // Pixel (2,1) starts at byte (1 * 3 + 2) * 4 = 20.
      const uint8_t* p = &px[static_cast<size_t>((y * 3 + x) * 4)];
      EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{x * 80, y * 200, 7, 255 - x}))
          << x << "," << y;
    }
  EXPECT_TRUE(s->texture->pixelsInMemory());
  EXPECT_EQ(assets.sprite("pattern"), s) << "asked again, the same sprite";
  EXPECT_EQ(errorsIn(log), 0u);
}

// Art can be refused at two points. A bad header gives no sprite at all, while a good header over
// bad data gives a sprite with its size, whose pixels turn out empty when they are first asked
// for.
TEST(Assets, BrokenArtIsRefusedWithTheReason) {
  TempContent c;
  writeArt(c, "good", 8, 8, [](int x, int y) { return Rgba{x * 30, y * 30, 0, 255}; });
  auto good = bytesOf(c.dir() / "art" / "good.png");
  // A 1x1 red BMP (24-bit, one padded row) stored under a .png name: only PNG and
  // JPEG have a header check before decoding, so any other format is refused.
  std::vector<uint8_t> bmp = {'B', 'M', 58,   0,    0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40, 0, 0,   0, 1,    0,
                              0,   0,   1,    0,    0, 0, 1, 0, 24, 0, 0,  0, 0, 0, 4,  0, 0,   0, 0x13, 0x0b,
                              0,   0,   0x13, 0x0b, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 0,  0, 255, 0};
  struct Case {
    // This is the file name under art and so also the sprite name that the log line has to
    // contain.
    const char* name;
    std::vector<uint8_t> bytes;
    // Side length and pixel count are limited separately. 100000x1 has few pixels but too long a
    // side; 16384x16384 keeps to the side limit but has 268435456 pixels, more than the 16777216
    // allowed.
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
    // A new log and cache for each case let the error count start at zero, with no refusal
    // remembered from before.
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
  // The 40 bytes hold the signature (8) and the whole IHDR chunk (25) and break off 7 bytes into
  // what follows, so the size 8x8 can be read but the picture cannot.
  cr::Log log;
  cr::Assets assets(c.dir(), log);
  auto s = assets.sprite("truncated");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->w, 8);
  EXPECT_EQ(errorsIn(log), 0u);
  // The pixels are asked for twice on purpose: the failed decode must be remembered, or the log
  // would hold a second error.
  EXPECT_TRUE(s->texture->pixels().empty());
  EXPECT_TRUE(s->texture->pixels().empty());
  ASSERT_EQ(errorsIn(log), 1u);
  EXPECT_NE(log.lines().back().text.find("sprite 'truncated' could not be read"), std::string::npos);
}

TEST(Assets, LeavingASceneReleasesItsArtUnlessSomethingStillHoldsIt) {
  TempContent c;
  for (const char* art : {"a", "shared", "keep", "frame", "b", "raw"}) solidArt(c, art, 4, 4, {200, 100, 50});
  // The clip names "a" as well, so that sprite is used by two renderers and the controller, and is
  // released only when all of them are gone. "frame" is named by the clip alone, so its life
  // follows the controller's.
  c.write("animations/blink.json", R"({"initial": "Blink", "states": [{"name": "Blink", "loop": true, "fps": 2,
                                       "frames": ["frame", "a"]}]})");
  c.write("scenes/build.json", R"({"scenes": ["A", "B"]})");
  c.write("scenes/A.json", scene::file({scene::camera(), scene::sprite("OnlyA", "a", 0, 0),
                                        scene::sprite("SharedA", "shared", 1, 0), scene::sprite("Keeper", "keep", 2, 0),
                                        R"({"name": "Blinker", "components": [{"type": "SpriteRenderer", "sprite": "a"},
                                            {"type": "Animator", "controller": "blink"}]})"}));
  c.write("scenes/B.json",
          scene::file({scene::camera(), scene::sprite("SharedB", "shared", 0, 0), scene::sprite("OnlyB", "b", 1, 0)}));
  auto h = boot(c.dir());
  cr::Engine& e = h->engine();
  e.loadSceneNow("A");
  h->step();
  // This has to come before the scene change, or the object and its hold on "keep" would go with
  // scene A.
  e.find("Keeper")->markPersistent();
  auto spriteOf = [&](const char* object) { return e.find(object)->getComponent<cr::SpriteRenderer>()->sprite; };
  std::weak_ptr<const cr::Sprite> a = spriteOf("OnlyA");
  std::weak_ptr<const cr::Texture> aTexture = a.lock()->texture;
  // The number is remembered because the texture itself will be gone when the scene is loaded
  // again and the two are compared.
  uint64_t aId = a.lock()->texture->id;
  cr::SpriteRef shared = spriteOf("SharedA");
  cr::SpriteRef kept = spriteOf("Keeper");
  std::weak_ptr<const cr::Sprite> frame = e.assets().sprite("frame");
  ASSERT_FALSE(frame.expired()) << "the controller's clip holds it while the scene lives";
  EXPECT_EQ(e.assets().loadedControllers(), 1u);
  // A texture held on its own (as a raw image holds one) keeps its sprite in the cache.
  cr::TextureRef held = e.assets().sprite("raw")->texture;

  // Unlike loadSceneNow, this only asks for the change, which takes place during the next step.
  ASSERT_TRUE(e.loadScene("B"));
  h->step();
  ASSERT_EQ(e.activeScene(), "B");
  // This run draws nothing, so the art does not count as recent art and is released at once,
  // whatever the cache's budget.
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

namespace {

// Scenes named after their sprites: scene "A" draws art "a" at x 0, "BC" draws "b" and "c" at x 0 and 2.
void writeScenes(const TempContent& c, const std::vector<std::string>& scenes) {
  std::string order;
  for (const auto& name : scenes) {
    std::vector<std::string> objs = {scene::camera()};
    for (size_t i = 0; i < name.size(); ++i) {
      std::string art(1, static_cast<char>(std::tolower(name[i])));
      // The first sprite lands at x -2, the second at 0 and the third at 2. For scene "BC" that
      // puts b at -2 and c at 0, the points the pixel checks further down sample.
      objs.push_back(scene::sprite("Show_" + art, art, 2.0f * static_cast<float>(i) - 2, 0));
    }
    c.write("scenes/" + name + ".json", scene::file(objs));
    // The scenes are listed in build.json in the order given, with a comma before each name but
    // the first.
    order += (order.empty() ? "\"" : ", \"") + name + "\"";
  }
  c.write("scenes/build.json", "{\"scenes\": [" + order + "]}");
}

// A failed ASSERT in here ends only this helper, and the calling test goes on. The change takes
// place while frames run, so callers look at the cache only after two of them.
void switchTo(DrawnScene& s, const std::string& scene) {
  ASSERT_TRUE(s.engine().loadScene(scene));
  s.frame(2);
  ASSERT_EQ(s.engine().activeScene(), scene);
}

}  // namespace

TEST(ArtCache, DrawnArtStaysWithinTheBudgetLeastRecentlyUsedFirstOutArtInUseAlways) {
  TempContent c;
  for (const char* art : {"a", "b", "c", "d", "e", "f"}) solidArt(c, art, 32, 32, {200, 100, 50});
  writeScenes(c, {"A", "B", "C", "DEF"});
  DrawnScene s(c, "A");
  ASSERT_TRUE(s.ok()) << s.error();
  auto& r = static_cast<cr::SdlRenderer&>(s.renderer());
  cr::Assets& assets = s.engine().assets();
  // At four bytes a pixel one picture counts 4096 bytes, so the budget of two is 8192.
  const size_t one = 32 * 32 * 4;
  assets.setCacheBudget(2 * one);
  s.frame();
  std::weak_ptr<const cr::Texture> a = assets.sprite("a")->texture;
  EXPECT_FALSE(a.lock()->pixelsInMemory()) << "uploaded: the GPU copy is the one kept";

  switchTo(s, "B");
  EXPECT_FALSE(a.expired()) << "recent art within the budget stays";
  // Now b is in use and a is not: 4096 unused bytes out of 8192 held, which just fits.
  EXPECT_EQ(assets.unusedBytes(), one);
  std::weak_ptr<const cr::Texture> b = assets.sprite("b")->texture;
  // A third picture would make 12288 bytes. c is in use and b was used later than a, so a is the
  // one to go.
  switchTo(s, "C");
  EXPECT_TRUE(a.expired()) << "over the budget, the least recently used goes";
  EXPECT_FALSE(b.expired());
  EXPECT_EQ(r.cachedTextureCount(), 2u) << "a's GPU copy went with it";
  EXPECT_EQ(assets.residentBytes(), 2 * one);

  // The count is taken before the switch, so even a single new upload of b would show.
  long long uploads = r.uploads();
  switchTo(s, "B");
  EXPECT_EQ(r.uploads(), uploads) << "back to B: its art was still on the GPU";
  EXPECT_EQ(assets.sprite("b")->texture, b.lock());

  switchTo(s, "DEF");
  EXPECT_TRUE(b.expired()) << "a scene that needs more than the budget pushes out every unused one";
  // Three pictures take 12288 bytes against a budget of 8192. The budget pushes out only unused
  // art, so the total may stay above it while a scene needs that much.
  EXPECT_EQ(assets.residentBytes(), 3 * one) << "and keeps all of its own";
  EXPECT_EQ(r.cachedTextureCount(), 3u);
  EXPECT_TRUE(s.at(100, 150).near({200, 100, 50})) << "drawn: " << s.at(100, 150);
}

TEST(ArtCache, AnAtlasPageIsOneFileForAllItsSpritesKeptAndLetGoWhole) {
  TempContent c;
  writeArt(c, "atlas/p_1", 64, 32, [](int x, int) { return x < 32 ? Rgba{255, 0, 0} : Rgba{0, 0, 255}; });
  c.write("art/atlas.json", R"({"pages": {"atlas/p_1": {"size": [64, 32]}}, "sprites": {
    "p/x": {"page": "atlas/p_1", "rect": [0, 0, 32, 32]}, "p/y": {"page": "atlas/p_1", "rect": [32, 0, 32, 32]}}})");
  solidArt(c, "q", 32, 32, {0, 255, 0});
  c.write("scenes/build.json", R"({"scenes": ["P", "Q"]})");
  c.write("scenes/P.json",
          scene::file({scene::camera(), scene::sprite("X", "p/x", -2, 0), scene::sprite("Y", "p/y", 0, 0)}));
  c.write("scenes/Q.json", scene::file({scene::camera(), scene::sprite("Q", "q", 0, 0)}));
  DrawnScene s(c, "P");
  ASSERT_TRUE(s.ok()) << s.error();
  auto& r = static_cast<cr::SdlRenderer&>(s.renderer());
  cr::Assets& assets = s.engine().assets();
  // The page counts 8192 bytes and q 4096, so the totals below tell which of the two is held.
  const size_t page = 64 * 32 * 4, q = 32 * 32 * 4;
  s.frame();
  // Were the page counted once for each sprite, this would be 16384.
  EXPECT_EQ(assets.residentBytes(), page) << "two sprites, one page";
  std::weak_ptr<const cr::Texture> pageTexture = assets.sprite("p/x")->texture;
  EXPECT_EQ(assets.sprite("p/y")->texture, pageTexture.lock());

  switchTo(s, "Q");
  EXPECT_EQ(assets.unusedBytes(), page) << "the page stays as recent art";
  EXPECT_EQ(assets.sprite("p/y")->texture, pageTexture.lock()) << "a sprite of it asked again finds it";
  // The page is twice this budget, so it can stay only while a scene uses it. Going to P and back
  // to Q leaves it unused once more, and then q alone remains.
  assets.setCacheBudget(q);
  switchTo(s, "P");
  switchTo(s, "Q");
  EXPECT_TRUE(pageTexture.expired()) << "over the budget the page goes whole";
  EXPECT_EQ(assets.residentBytes(), q);
  EXPECT_EQ(r.cachedTextureCount(), 1u);
}

TEST(DecodeAhead, APreparedSceneFindsItsArtDecodedAndUploadedAndNothingIsDrawnBeforeItsArt) {
  TempContent c;
  solidArt(c, "a", 16, 16, {255, 0, 0});
  // Green rises by 4 a column, so the middle of the 64 pixel wide picture is about 128. The check
  // below allows 40 either way, which is ten columns.
  writeArt(c, "b", 64, 64, [](int x, int) { return Rgba{0, x * 4, 255, 255}; });
  solidArt(c, "c", 16, 16, {0, 255, 0});
  solidArt(c, "d", 48, 48, {255, 255, 0});
  writeScenes(c, {"A", "BC", "D"});
  DrawnScene s(c, "A");
  ASSERT_TRUE(s.ok()) << s.error();
  auto& r = static_cast<cr::SdlRenderer&>(s.renderer());
  cr::Engine& e = s.engine();
  s.frame();

  e.prepareScene("BC");
  // Asking for a sprite only reads its size, so this polling does not cause the decode it waits
  // for.
  auto ready = [&] {
    for (const char* art : {"b", "c"})
      if (!e.assets().sprite(art)->texture->uploaded) return false;
    return true;
  };
  // Frames have to keep running for finished decodes to be taken in and uploaded, and the sleep
  // gives the workers time. The bound ends the wait after at least a second of sleeping, and the
  // ASSERT below then reports it.
  for (int i = 0; i < 500 && !ready(); ++i) {
    s.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(ready()) << "decoded on the pool and uploaded while scene A showed";
  EXPECT_EQ(e.activeScene(), "A");
  // Both counters are read after the art is ready and before the switch, so work done by the
  // switch itself is all that can change them.
  long long uploads = r.uploads(), late = e.assets().decodesOnTheSpot();
  switchTo(s, "BC");
  EXPECT_EQ(r.uploads(), uploads) << "the switch uploads nothing";
  EXPECT_EQ(e.assets().decodesOnTheSpot(), late) << "and decodes nothing";
  Rgba left = s.atWorld({-2, 0, 0}), right = s.atWorld({0, 0, 0});
  EXPECT_TRUE(left.near({0, 128, 255}, 40)) << left;
  EXPECT_TRUE(right.near({0, 255, 0})) << right;

  // Needed before its decode is done (asked for in the same frame): taken from the pool at once.
  e.prepareScene("D");
  // No frame runs between the prepare and this call, so the decode may still be queued or running.
  // The picture has to be right in either case.
  switchTo(s, "D");
  EXPECT_TRUE(s.atWorld({-2, 0, 0}).near({255, 255, 0})) << s.atWorld({-2, 0, 0});
  EXPECT_EQ(errorsIn(s.engine().log()), 0u);
}

// Art left out of prepares (the flavours not ordered) is neither decoded ahead
// nor held; drawn all the same, it is decoded when first drawn.
TEST(DecodeAhead, ArtLeftOutOfAPrepareIsDecodedOnlyWhenDrawn) {
  TempContent c;
  solidArt(c, "a", 16, 16, {255, 0, 0});
  solidArt(c, "b", 16, 16, {0, 0, 255});
  solidArt(c, "c", 16, 16, {0, 255, 0});
  writeScenes(c, {"A", "BC"});
  DrawnScene s(c, "A");
  ASSERT_TRUE(s.ok()) << s.error();
  cr::Engine& e = s.engine();
  s.frame();
  // The names have to be set before the prepare, which is what leaves them out.
  e.assets().setLeftOutOfPrepares({"c"});
  e.prepareScene("BC");
  // Only b can be waited for, since c should never become ready.
  for (int i = 0; i < 500 && !e.assets().sprite("b")->texture->uploaded; ++i) {
    s.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // These further frames give a decode of c that was started by mistake the time to show itself.
  for (int i = 0; i < 20; ++i) s.frame();
  ASSERT_TRUE(e.assets().sprite("b")->texture->uploaded);
  const cr::Texture& left = *e.assets().sprite("c")->texture;
  // All three are checked because one is not enough: pixels are dropped from memory after an
  // upload, so pixelsInMemory() is false for uploaded art too.
  EXPECT_FALSE(left.uploaded || left.pixelsInMemory() || left.decodeRan()) << "never decoded ahead";
  const long long late = e.assets().decodesOnTheSpot();
  switchTo(s, "BC");
  // Exactly one more: b was ready beforehand, so c alone is decoded during the switch.
  EXPECT_EQ(e.assets().decodesOnTheSpot(), late + 1) << "c, when it is first drawn";
  EXPECT_TRUE(s.atWorld({0, 0, 0}).near({0, 255, 0})) << s.atWorld({0, 0, 0});
}

// Runs each kind of damage twice, first without and then with a prepare, and compares the errors
// logged. Decoding ahead must change neither the text nor the number of the lines, nor when they
// appear.
TEST(DecodeAhead, BrokenArtDecodedAheadIsReportedAsWithoutWhenFirstDrawnAndNeverDrawn) {
  TempContent c;
  writeArt(c, "good", 8, 8, [](int x, int y) { return Rgba{x * 30, y * 30, 0, 255}; });
  auto good = bytesOf(c.dir() / "art" / "good.png");
  solidArt(c, "small", 4, 4, {1, 2, 3});
  auto small = bytesOf(c.dir() / "art" / "small.png");
  solidArt(c, "a", 8, 8, {9, 9, 9});
  writeScenes(c, {"A", "T"});
  struct Case {
    const char* name;
    // It runs once scene A is up, and it also creates t.png, which nothing else here writes.
    std::function<void(cr::Engine&)> damage;  // before the scene with art "t" is prepared
  } cases[] = {
      {"data cut short",
       [&](cr::Engine&) {
         writeBytes(c.dir() / "art" / "t.png", {good.begin(), good.begin() + 40});
       }},
      {"another size than first read",
       [&](cr::Engine& e) {
         // Written anew in each run, because an earlier run left a damaged or smaller picture
         // under this name.
         writeBytes(c.dir() / "art" / "t.png", good);
         ASSERT_TRUE(e.assets().sprite("t"));  // sized 8x8 now, then replaced by a 4x4 picture
         // The decode now finds 4x4 where the sprite was sized 8x8, and must refuse it instead of
         // drawing with the wrong size.
         writeBytes(c.dir() / "art" / "t.png", small);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<std::string> errors[2];
    for (int ahead = 0; ahead < 2; ++ahead) {
      DrawnScene s(c, "A");
      ASSERT_TRUE(s.ok()) << s.error();
      cr::Engine& e = s.engine();
      s.frame();
      k.damage(e);
      if (ahead) {
        e.prepareScene("T");
        // The wait ends when nothing is being prepared any more, or after 100 rounds. The failed
        // decode must have stayed silent up to this point.
        for (int i = 0; i < 100 && e.assets().preparing(); ++i) {
          s.frame();
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(errorsIn(e.log()), 0u) << "nothing is reported before the art is used";
      }
      switchTo(s, "T");
      // Extra frames would bring out an error logged on every draw and not just once.
      s.frame(3);
      // Scene T puts its only sprite at x -2, so this point would show the picture if it were
      // drawn.
      EXPECT_TRUE(s.atWorld({-2, 0, 0}).near({51, 51, 204})) << "the camera's background: nothing drawn";
      for (auto& l : e.log().lines())
        if (l.level == cr::LogLevel::Error) errors[ahead].push_back(l.text);
    }
    ASSERT_EQ(errors[0].size(), 1u);
    EXPECT_NE(errors[0][0].find("sprite 't' could not be read from"), std::string::npos) << errors[0][0];
    EXPECT_EQ(errors[1], errors[0]) << "the same line, once";
  }
}

TEST(DecodeAhead, AnEngineDestroyedWithDecodesInFlightEndsCleanly) {
  TempContent c;
  for (int i = 0; i < 8; ++i)
    writeArt(c, std::string(1, static_cast<char>('b' + i)), 256, 256, [i](int x, int y) {
      // The pattern changes from pixel to pixel and differs between the eight pictures. All values
      // stay within a byte: x ^ y is below 256 and i * 20 is at most 140.
      return Rgba{x ^ y, i * 20, x, 255};
    });
  solidArt(c, "a", 8, 8, {9, 9, 9});
  writeScenes(c, {"A", "BCDEFGHI"});
  // The three waits let the engine be destroyed at different stages of the work, from decodes
  // barely begun to decodes further along.
  for (int wait : {0, 1, 5}) {
    DrawnScene s(c, "A");
    ASSERT_TRUE(s.ok()) << s.error();
    s.frame();
    s.engine().prepareScene("BCDEFGHI");
    s.runner().step();  // the listing may be taken in, some decodes running, some queued
    // The engine is destroyed at the end of this turn of the loop, straight after the sleep. That
    // is the moment under test, and the pool must not touch the engine's data after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
  }
  SUCCEED() << "the sanitizers check the rest";
}
