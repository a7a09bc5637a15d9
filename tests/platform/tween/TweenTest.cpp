/*
 * Checks that timed changes to position, rotation, scale, colour and fill amount reach the right
 * values on the right frames. Each test builds a fresh world holding one object, starts tweens on
 * it or on others it creates, steps the headless runner a set number of frames and reads the
 * targets back. Frame counts stand in for time, so 30 frames are half a second. Some tests also
 * read the engine's tween list, where finished tweens must be gone and an endless one must remain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "support/Fixture.h"

using namespace cr;

namespace {

// Members are built from top to bottom, each from the one before: the runner needs the content
// folder, the engine reference the runner, the object the engine. Keep this order.
struct TweenWorld {
  crtest::TempContent content;
  std::unique_ptr<HeadlessRunner> h = crtest::boot(content.dir());
  Engine& e = h->engine();
  SceneObject* obj = e.createObject("Thing");
};

}  // namespace

// Each kind reaches its end value exactly after its duration (60 frames of 1/60 s make 1 s).
TEST(Tween, EveryKindEndsOnItsValue) {
  TweenWorld w;
  auto* sr = w.obj->addComponent<SpriteRenderer>();
  auto* img = w.e.createObject("Img")->addComponent<Image>();
  img->fillAmount = 0;
  // Starting at z 5 makes the check cover z as well, since the move must bring it to 0.
  w.obj->setPosition({1, 1, 5});
  tween::move(*w.obj, {3, -2, 0}, 1).ease(Ease::Linear);
  tween::rotate(*w.obj, 90, 1);
  tween::scale(*w.obj, {2, 2, 1}, 1);
  tween::color(*sr, {0.5f, 0.5f, 0.5f, 1}, 1);
  tween::fillAmount(*img, 1, 1);
  tween::color(*img, {1, 1, 1, 0}, 1);
  // The parent's offset tells local from world: local (2, 3) under a parent at x 10 reads (12, 3)
  // in the world. The two one-axis tweens share a target and must leave each other's axis alone.
  SceneObject* other = w.e.createObject("Other");
  other->setParent(w.e.createObject("Parent"));
  other->parent()->setPosition({10, 0, 0});
  tween::localMoveX(*other, 2, 1);
  tween::localMoveY(*other, 3, 1);
  SceneObject* jumper = w.e.createObject("Jumper");
  tween::jump(*jumper, {4, 0, 0}, 2, 3, 1);
  SceneObject* mover = w.e.createObject("Mover");
  tween::moveX(*mover, -1, 1);
  tween::moveY(*mover, 7, 1);
  // After 59 frames the linear move is at x = 1 + 2 * 59/60, about 2.97, so the end value may show
  // only on the 60th.
  w.h->step(59);
  EXPECT_NE(w.obj->position(), (Vec3{3, -2, 0}));
  w.h->step(1);
  EXPECT_EQ(w.obj->position(), (Vec3{3, -2, 0}));
  EXPECT_FLOAT_EQ(w.obj->rotation(), 90);
  EXPECT_EQ(w.obj->localScale(), (Vec3{2, 2, 1}));
  EXPECT_EQ(sr->color, (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_FLOAT_EQ(img->fillAmount, 1);
  EXPECT_FLOAT_EQ(img->color.a, 0);
  EXPECT_EQ(other->localPosition(), (Vec3{2, 3, 0}));
  EXPECT_EQ(other->position(), (Vec3{12, 3, 0}));
  EXPECT_EQ(jumper->position(), (Vec3{4, 0, 0}));
  EXPECT_EQ(mover->position(), (Vec3{-1, 7, 0}));
  EXPECT_EQ(w.e.tweens().activeCount(), 0u);
}

TEST(Tween, DefaultEaseIsOutQuadAndRotateTakesTheShortWay) {
  TweenWorld w;
  tween::moveX(*w.obj, 1, 1);
  SceneObject* r = w.e.createObject("R");
  r->setRotation(350);
  tween::rotate(*r, 10, 1).ease(Ease::Linear);
  w.h->step(30);
  EXPECT_NEAR(w.obj->position().x, 0.75f, 1e-4);  // 1 - (1 - 0.5)^2
  EXPECT_NEAR(r->rotation(), 360, 1e-3);          // through 0, not back through 180
}

TEST(Tween, DelayLoopsAndCompletion) {
  TweenWorld w;
  int done = 0;
  // Delay and travel take 30 + 60 frames, so the move is half done at frame 60 and completes at
  // frame 90.
  tween::moveX(*w.obj, 1, 1).delay(0.5f).ease(Ease::Linear).onComplete([&] { ++done; });
  w.h->step(30);
  EXPECT_NEAR(w.obj->position().x, 0, 1e-6);  // the delay is just over
  w.h->step(30);
  EXPECT_NEAR(w.obj->position().x, 0.5f, 1e-4);
  w.h->step(30);
  EXPECT_FLOAT_EQ(w.obj->position().x, 1);
  EXPECT_EQ(done, 1);

  SceneObject* pulse = w.e.createObject("Pulse");
  auto* sr = pulse->addComponent<SpriteRenderer>();
  int loopsDone = 0;
  tween::color(*sr, {0.5f, 0.5f, 0.5f, 1}, 1).loops(-1).ease(Ease::Linear).onComplete([&] { ++loopsDone; });
  w.h->step(90);  // one and a half loops: restarted from white
  EXPECT_NEAR(sr->color.r, 0.75f, 1e-3);
  // Ten more full loops: an endless tween stays in the list and never reports completion.
  w.h->step(600);
  EXPECT_EQ(loopsDone, 0);
  EXPECT_EQ(w.e.tweens().countFor(sr), 1u);
}

// The glow of a waiting piece: an endless ThereAndBack colour tween reaches its
// colour halfway through each loop and is back at the start at each loop's
// end, so no frame jumps (a plain endless loop snaps back to the start).
TEST(Tween, AnEndlessThereAndBackLoopBreathesWithoutAJump) {
  TweenWorld w;
  auto* sr = w.obj->addComponent<SpriteRenderer>();
  const Color glow{1, 0.9f, 0.6f, 1};
  tween::color(*sr, glow, 1).ease(Ease::ThereAndBack).loops(-1);
  // Blue travels 0.4 each way in 30 frames, about 0.013 a frame on average. The 0.025 limit leaves
  // room for easing, while a snap back to the start would show as a step of 0.4.
  float largestStep = 0;
  float lastB = sr->color.b;
  for (int frame = 1; frame <= 150; ++frame) {
    w.h->step(1);
    largestStep = std::max(largestStep, std::abs(sr->color.b - lastB));
    lastB = sr->color.b;
    if (frame == 30 || frame == 90) {
      EXPECT_NEAR(sr->color.b, 0.6f, 1e-3) << frame;
    }
    if (frame == 60 || frame == 120) {
      EXPECT_NEAR(sr->color.b, 1.0f, 1e-3) << frame;
    }
  }
  EXPECT_EQ(sr->color.r, 1.0f);
  EXPECT_LT(largestStep, 0.025f) << "no jump from frame to frame";
}

TEST(Tween, PauseByTargetHoldsOnlyThatTargetsTweens) {
  TweenWorld w;
  auto* sr = w.obj->addComponent<SpriteRenderer>();
  auto pulse = tween::color(*sr, {0, 0, 0, 1}, 1).ease(Ease::Linear);
  tween::moveX(*w.obj, 1, 1).ease(Ease::Linear);
  w.h->step(30);
  // The sprite renderer is the target here, not the object that owns it, so the object's own move
  // must keep running.
  w.e.tweens().pauseTarget(sr);
  Color held = sr->color;
  w.h->step(30);
  EXPECT_EQ(sr->color, held);
  EXPECT_TRUE(pulse.paused());
  EXPECT_FLOAT_EQ(w.obj->position().x, 1);  // the move went on
}

TEST(Tween, TimeScaleZeroHoldsTweensAndDestroyedTargetsEndSilently) {
  TweenWorld w;
  tween::moveX(*w.obj, 1, 1).ease(Ease::Linear);
  w.h->step(30);
  w.e.time().timeScale = 0;
  // Far more frames than the 30 the move still needs, so any progress at time scale 0 would show.
  w.h->step(120);
  EXPECT_NEAR(w.obj->position().x, 0.5f, 1e-4);
  w.e.time().timeScale = 1;
  w.h->step(30);
  EXPECT_FLOAT_EQ(w.obj->position().x, 1);

  bool completed = false;
  SceneObject* doomed = w.e.createObject("Doomed");
  tween::moveX(*doomed, 5, 1).onComplete([&] { completed = true; });
  w.h->step(10);
  w.e.destroy(doomed);
  // Well past the 60 frames the tween would have taken, so a late completion would be caught.
  w.h->step(100);
  EXPECT_FALSE(completed);
  EXPECT_EQ(w.e.tweens().activeCount(), 0u);
}
