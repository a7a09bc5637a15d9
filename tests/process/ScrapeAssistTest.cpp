// Forgiving scraping in the real workshop, through the real pointer path: near
// misses (the blade 0 to 40 view pixels short of the dashed line or beside
// it) with and without the assist, an upward push over another strip, and a
// true miss that brings the helping hand at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "game/HelpingHand.h"
#include "machine/WorkshopDriver.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "process/CuttingSpoonCollision.h"
#include "process/ScrapeAssist.h"

using namespace cr;
using namespace workshoptest;

namespace {

// A workshop at its scraping step.
struct Scraping {
  explicit Scraping(bool assist) {
    w.machineStep();
    w.mix();
    if (!assist) w.mp("Scraper").removeComponent(w.mp("Scraper").getComponent<ScrapeAssist>());
    w.topping();
    w.until([&] { return w.colliderOn(scraper()); }, 4, "the scraper offered");
  }
  SceneObject& scraper() { return w.mp("Scraper"); }
  SceneObject& blade() { return w.mp("Scraper/RollsColider"); }
  Rect box(SceneObject& o) { return o.getComponent<Collider>()->worldBounds(); }
  // World units per view pixel.
  float unitsPerPixel() {
    Camera* cam = w.engine().mainCamera();
    return (cam->screenToWorld({1, 0, 0}).x - cam->screenToWorld({0, 0, 0}).x);
  }
  bool ready() { return w.colliderOn(scraper()) && scraper().getComponent<SpoonDrag>(); }
  // Presses the scraper's handle, moves it so the blade's centre comes to
  // `to` in a straight line, and lets go. True when a roll formed from it.
  bool drag(Vec3 to) {
    w.until([&] { return ready(); }, 5, "the scraper ready");
    w.frames(2);  // a child's hand is not as quick as a frame
    const int formed = w.process().rollsFormed;
    const Vec3 grip = scraper().position() + Vec3{0, -1.2f, 0};
    w.press(grip);
    w.dragTo(grip, grip + (to - blade().position()));
    w.release();  // the finger lifts, scraped or not
    const bool gone = !scraper().getComponent<SpoonDrag>();
    if (gone) w.until([&] { return w.process().rollsFormed > formed; }, 3, "the roll formed");
    return gone;
  }
  Workshop w;
};

// Near misses: trial i leaves a gap of 0..40 view pixels between the blade and
// the head dashed line, short of it (the way the blade came) or beside it (on
// the side away from the strips already scraped).
int nearMisses(bool assist, int trials, std::string* log) {
  int hits = 0, made = 0;
  std::unique_ptr<Scraping> s;
  while (made < trials) {
    if (!s || s->w.process().cuttings.empty()) s = std::make_unique<Scraping>(assist);
    Scraping& k = *s;
    const float gap = 40.0f * static_cast<float>((made * 37) % trials) / static_cast<float>(trials - 1) * k.unitsPerPixel();
    SceneObject& cut = *k.w.process().cuttings.front();
    const Rect line = k.box(cut), edge = k.box(k.blade());
    const bool first = k.w.process().rollsFormed == 0;  // the blade comes from below, later from above
    Vec3 to = cut.position();
    if (made % 2 == 0) {
      to.y += (first ? -1.0f : 1.0f) * (line.h / 2 + edge.h / 2 + gap);
    } else {
      to.x += (first ? -1.0f : 1.0f) * (line.w / 2 + edge.w / 2 + gap);
    }
    const bool hit = k.drag(to);
    hits += hit ? 1 : 0;
    char row[96];
    std::snprintf(row, sizeof row, "%s %5.1f px %s: %s\n", made % 2 ? "beside" : "short ", gap / k.unitsPerPixel(),
                  first ? "from below" : "from above", hit ? "cut" : "missed");
    *log += row;
    ++made;
  }
  return hits;
}

TEST(ScrapeAssist, NearMissesSnapIntoTheStripWhereTheyUsedToSnapBack) {
  std::string before, after;
  const int without = nearMisses(false, 50, &before);
  const int with = nearMisses(true, 50, &after);
  std::printf("near misses cut: %d of 50 without the assist, %d of 50 with it\n", without, with);
  EXPECT_LT(without, 15) << "the trials are misses\n" << before;
  EXPECT_EQ(with, 50) << after;
}

// An upward push of the blade over any strip scrapes that strip: its roll
// forms, with the same log lines as a cut on the dashed line, and the next
// strip in line is marked.
TEST(ScrapeAssist, AnUpwardPushOverAnotherStripScrapesThatStrip) {
  Scraping s(true);
  auto& p = s.w.process();
  SceneObject& third = s.w.mp("Cuttings/Cutting3");
  s.w.log().clear();
  // In from the side, low over the sheet, then up the middle of the third strip.
  const Vec3 grip = s.scraper().position() + Vec3{0, -1.2f, 0};
  s.w.press(grip);
  auto pointerFor = [&](Vec3 bladeAt, Vec3 pointer) { return pointer + (bladeAt - s.blade().position()); };
  const Vec3 side = pointerFor({2.5f, -0.9f, 0}, grip);
  s.w.dragTo(grip, side, 10);
  const Vec3 low = pointerFor({third.position().x, -0.9f, 0}, side);
  s.w.dragTo(side, low, 20);
  ASSERT_NE(s.scraper().getComponent<SpoonDrag>(), nullptr) << "no cut on the way in";
  s.w.dragTo(low, low + Vec3{0, 0.6f, 0}, 20);
  EXPECT_EQ(s.scraper().getComponent<SpoonDrag>(), nullptr) << "scraped";
  EXPECT_EQ(s.w.log().count("ColRollsColider"), 1);
  EXPECT_EQ(s.w.log().count(" Checking:Scraper"), 1);
  s.w.release();
  s.w.until([&] { return p.rollsFormed == 1; }, 3, "the roll formed");
  EXPECT_TRUE(s.w.mp("PlateRolls/PlateRoll3").activeSelf()) << "the third strip's roll";
  EXPECT_FALSE(s.w.mp("PlateRolls/PlateRoll1").activeSelf());
  ASSERT_EQ(p.cuttings.size(), 3u);
  for (auto& c : p.cuttings) EXPECT_NE(c.get(), &third);
  SceneObject& head = *p.cuttings.front();
  EXPECT_TRUE(s.w.colliderOn(head)) << "the next line takes a touch";
  EXPECT_NEAR(s.w.at("Indicator").position().x, head.position().x, 1e-4f);
  EXPECT_NEAR(s.scraper().position().x, third.position().x, 1e-4f) << "the blade went into the strip";
  // The rest is scraped in the order that is left, and every strip gives its roll.
  s.w.scrapeAll();
  EXPECT_EQ(p.rollsFormed, 4);
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(s.w.mp("PlateRolls/PlateRoll" + std::to_string(i)).activeSelf()) << i;
}

// A true miss (let go far from every strip) puts the scraper back and the
// helping hand shows it the way in the next frame, not after its wait.
TEST(ScrapeAssist, ATrueMissBringsTheHelpingHandAtOnce) {
  Scraping s(true);
  auto* hand = s.w.engine().findObjectOfType<HelpingHand>();
  ASSERT_NE(hand, nullptr);
  const Vec3 rest = s.scraper().position();
  EXPECT_FALSE(s.drag(rest + Vec3{3.0f, 1.0f, 0}));
  EXPECT_EQ(s.scraper().position(), rest);
  s.w.frames(2);
  EXPECT_TRUE(hand->showing());
  EXPECT_EQ(s.w.process().rollsFormed, 0);
}

}  // namespace
