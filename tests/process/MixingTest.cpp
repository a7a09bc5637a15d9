// The spoon's mixing on the cold plate, through the real pointer path: the
// pace (0.01 alpha per drag frame inside the plate area), the strict area
// bounds, the stirring animation and sound, releases in the middle, and the
// single end of the mixing.
#include <gtest/gtest.h>

#include "machine/WorkshopDriver.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Animator.h"
#include "platform/tween/Tween.h"
#include "process/SpoonMixing.h"

using namespace cr;
using namespace workshoptest;

namespace {

class MixingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.machineStep();
    w.until([&] { return w.colliderOn(spoon()); }, 6, "the spoon arrived");
  }
  SceneObject& spoon() { return w.mp("Spoon"); }
  SceneObject& stage(int i) { return w.mp("Mixture/Mixture" + std::to_string(i)); }
  float alpha(int i) { return stage(i).getComponent<SpriteRenderer>()->color.a; }
  Animator& animator() { return *spoon().getComponent<Animator>(); }
  int scrapes() { return w.audio().playCount("Ice scapper"); }
  bool scraping() { return w.at("Sounds/Ice scapper").getComponent<AudioSource>()->isPlaying(); }
  // A grip on the spoon's handle, below its position.
  Vec3 grip() { return spoon().position() + Vec3{0, -0.8f, 0}; }
  // Holds the pointer where it is for n frames.
  void hold(int n) { w.frames(n); }

  Workshop w;
};

TEST_F(MixingTest, StagesFadeInByOneHundredthPerFrameAndTheMixingEndsOnce) {
  EXPECT_EQ(spoon().position(), (Vec3{0, 0, 0})) << "the spoon arrives inside the plate area";
  w.press(grip());  // the press frame: no drag step yet
  EXPECT_EQ(alpha(1), 0.0f);

  // Held still inside: stage 1 rises by exactly 0.01 a frame.
  float expected = 0;
  for (int i = 0; i < 10; ++i) {
    hold(1);
    expected += mixing::kAlphaStep;
    ASSERT_EQ(alpha(1), expected) << "frame " << i + 1;
  }
  EXPECT_TRUE(animator().enabled());
  EXPECT_EQ(scrapes(), 1) << "the sound starts once on entering, not every frame";

  // Each stage takes 101 raises (single-precision 0.01 steps end just below 1 after
  // 100), the checks of one frame see each other's changes, and the fourth stage
  // ends the mixing on the 405th drag frame inside the area.
  int frame = 10;
  while (spoon().getComponent<SpoonDrag>() && frame < 500) {
    hold(1);
    ++frame;
    if (frame == 101) {
      EXPECT_FALSE(stage(2).activeSelf());
    }
    if (frame == 102) {
      EXPECT_TRUE(stage(2).activeSelf());
      EXPECT_EQ(alpha(2), mixing::kAlphaStep);
    }
    if (frame == 250) {
      EXPECT_FALSE(stage(1).activeSelf());
      EXPECT_TRUE(stage(3).activeSelf());
      EXPECT_GT(w.sprite("MakingProcessPopup/Pan/PouredMilk").color.a, 1.0f) << "the milk gets more opaque";
      EXPECT_TRUE(w.mp("Pan/PouredSugar").activeSelf());
    }
  }
  ASSERT_EQ(frame, 405);

  // The end of the mixing.
  EXPECT_FALSE(stage(1).activeSelf());
  EXPECT_FALSE(stage(2).activeSelf());
  EXPECT_FALSE(stage(3).activeSelf());
  EXPECT_TRUE(stage(4).activeSelf());
  EXPECT_GE(alpha(4), 1.0f);
  for (const char* p : {"Pan/PouredMilk", "Pan/PouredVanilla", "Pan/PouredSugar"}) EXPECT_FALSE(w.mp(p).activeSelf()) << p;
  EXPECT_FALSE(w.colliderOn(spoon()));
  EXPECT_FALSE(animator().enabled());
  EXPECT_FALSE(scraping());
  // makingDone: cuttings out, entry 0 hidden, the sheet masked, the spoon leaves.
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(w.mp("Cuttings/Cutting" + std::to_string(i)).activeSelf());
  EXPECT_FALSE(stage(0).activeSelf());
  EXPECT_EQ(stage(4).getComponent<SpriteRenderer>()->maskInteraction, MaskInteraction::VisibleOutsideMask);
  EXPECT_EQ(w.engine().tweens().countFor(&spoon()), 1u) << "one makingDone, one move away";

  // Later frames with the pointer still down do nothing more; the spoon is never
  // released: it keeps the held drawing and leaves straight down.
  const Vec3 endedAt = spoon().position();
  w.run().moveWorld(grip() + Vec3{1, 1, 0});
  hold(30);
  EXPECT_EQ(spoon().position().x, endedAt.x);
  EXPECT_LT(spoon().position().y, endedAt.y);
  w.release();
  w.seconds(1.5);
  EXPECT_EQ(spoon().position().x, endedAt.x);
  EXPECT_NEAR(spoon().position().y, IceCreamMakingProcess::kSpoonOutY, 1e-4f);
  EXPECT_EQ(spoon().getComponent<SpriteRenderer>()->sortingLayer, "Canvas");
  EXPECT_EQ(spoon().getComponent<SpriteRenderer>()->sortingOrder, 10);
  EXPECT_EQ(w.engine().tweens().countFor(&spoon()), 0u);
}

TEST_F(MixingTest, OutsideThePlateTheStagesFreezeAndReEntryRestartsAnimationAndSound) {
  const Vec3 in = grip();
  w.press(in);
  hold(20);
  ASSERT_NEAR(alpha(1), 0.2f, 1e-5f);
  const float before = alpha(1);

  // Out to the right of the plate (x > 1.71) and held still there.
  Vec3 out = in + Vec3{3, 0, 0};
  w.run().moveWorld(out);
  hold(30);
  EXPECT_GT(spoon().position().x, mixing::kMaxX);
  EXPECT_EQ(alpha(1), before);
  EXPECT_FALSE(animator().enabled());
  EXPECT_FALSE(scraping());

  // Back in: the animation is on again and the sound plays again from its start.
  w.run().moveWorld(in);
  hold(1);
  EXPECT_TRUE(animator().enabled());
  EXPECT_EQ(scrapes(), 2);
  EXPECT_EQ(alpha(1), before + mixing::kAlphaStep);
  hold(5);
  EXPECT_EQ(scrapes(), 2);
}

TEST_F(MixingTest, TheScrapingSoundLastsAsLongAsTheStirringAndEndsWithTheRelease) {
  w.press(grip());
  for (int second = 1; second <= 3; ++second) {  // the clip itself is 1.6 s long
    hold(kFps);
    EXPECT_TRUE(scraping()) << "still stirring after " << second << " s";
  }
  EXPECT_EQ(scrapes(), 1) << "one sound, looping";
  w.release();
  EXPECT_FALSE(scraping());
}

TEST_F(MixingTest, ProgressSurvivesAReleaseAndTheNextPressGoesOnWithTheSameStage) {
  const Vec3 rest = spoon().position();
  w.press(grip());
  w.dragTo(grip(), grip() + Vec3{-0.5f, 0.3f, 0}, 30);  // stirring inside the area
  const float mid = alpha(1);
  EXPECT_NEAR(mid, 0.3f, 1e-5f);
  w.release();
  EXPECT_EQ(spoon().position(), rest) << "back where it was pressed";
  EXPECT_FALSE(animator().enabled());
  hold(20);
  EXPECT_EQ(alpha(1), mid) << "nothing moves while the spoon rests";

  w.press(grip());
  hold(10);
  EXPECT_NEAR(alpha(1), mid + 0.1f, 1e-5f);
  EXPECT_TRUE(spoon().getComponent<SpoonDrag>());
}

// Positions on the plate area's edges count as outside; just inside counts.
TEST(PlateArea, BoundsAreStrict) {
  struct Case {
    float x, y;
    bool inside;
  } cases[] = {{0, 0, true},        {1.71f, 0, false},       {1.7099f, 0, true}, {-2.37f, 0, false},
               {-2.3699f, 0, true}, {0, 1.62f, false},       {0, 1.6199f, true}, {0, -1.28f, false},
               {0, -1.2799f, true}, {-2.37f, -1.28f, false}, {5, 0, false},      {0, -3, false}};
  for (const Case& c : cases) EXPECT_EQ(mixing::insidePlate(c.x, c.y), c.inside) << c.x << ", " << c.y;
}

}  // namespace
