/*
 * Runs coroutine sequences on a headless engine and checks when each wait lets them go on. Steps
 * writes to a list after each wait, so the last entry shows how far a sequence has come, and
 * running() shows whether the engine still holds it. Time passes only through step(), in frames of
 * 1/60 s, so waits are tested one frame before their end and again on it. The later tests end
 * sequences from outside, through their object or its parent.
 */
#include <gtest/gtest.h>

#include "platform/sequence/SequenceRunner.h"
#include "support/Fixture.h"

using namespace cr;

namespace {

class Steps : public Component {
 public:
  std::vector<std::string> seen;
  Sequence gameAndReal() {
    seen.push_back("begin");
    co_await waitSeconds(1);
    seen.push_back("game 1s");
    co_await waitRealSeconds(0.8);
    seen.push_back("real 0.8s");
    co_await nextFrame();
    seen.push_back("next frame");
  }
  // Shows that a wait of zero still gives up control: "z1" must not appear before the next frame.
  Sequence zeroWait() {
    seen.push_back("z0");
    co_await waitSeconds(0);
    seen.push_back("z1");
  }
};

// The members initialise in the order they are declared, and each one uses those above it, so the
// order must stay. It also keeps the content folder until the runner is gone.
struct World {
  crtest::TempContent content;
  std::unique_ptr<HeadlessRunner> h = crtest::boot(content.dir());
  Engine& e = h->engine();
  SceneObject* obj = e.createObject("Owner");
  Steps* steps = obj->addComponent<Steps>();
};

}  // namespace

TEST(Sequence, RunsToItsFirstWaitAtOnceThenInGameAndRealTime) {
  World w;
  w.steps->startSequence(w.steps->gameAndReal());
  EXPECT_EQ(w.steps->seen, (std::vector<std::string>{"begin"}));
  w.h->step(59);
  EXPECT_EQ(w.steps->seen.size(), 1u);
  w.h->step(1);  // exactly 60 frames make 1 s
  EXPECT_EQ(w.steps->seen.back(), "game 1s");
  w.e.time().timeScale = 0;  // real-time waits go on with game time stopped
  // 0.8 s of real time is 48 frames, so after 47 the wait must still hold.
  w.h->step(47);
  EXPECT_EQ(w.steps->seen.back(), "game 1s");
  w.h->step(1);
  EXPECT_EQ(w.steps->seen.back(), "real 0.8s");
  w.h->step(1);
  EXPECT_EQ(w.steps->seen.back(), "next frame");
  EXPECT_EQ(w.e.sequences().running(), 0u);
}

TEST(Sequence, GameTimeWaitsHoldAtTimeScaleZeroAndZeroWaitLastsAFrame) {
  World w;
  w.steps->startSequence(w.steps->gameAndReal());
  w.e.time().timeScale = 0;
  w.h->step(600);
  EXPECT_EQ(w.steps->seen.size(), 1u);
  w.e.time().timeScale = 1;
  w.steps->startSequence(w.steps->zeroWait());
  // The first sequence is still waiting and shares the same list. One more frame gives it only
  // 1/60 s of its 1 s, so the last entry must come from zeroWait.
  EXPECT_EQ(w.steps->seen.back(), "z0");
  w.h->step(1);
  EXPECT_EQ(w.steps->seen.back(), "z1");
}

TEST(Sequence, StopsWhenItsObjectIsDeactivatedOrDestroyed) {
  World w;
  w.steps->startSequence(w.steps->gameAndReal());
  w.h->step(10);
  w.obj->setActive(false);
  EXPECT_EQ(w.e.sequences().running(), 0u);
  w.obj->setActive(true);
  // Two seconds, twice what the first wait needed: activating the object again does not bring the
  // stopped sequence back.
  w.h->step(120);
  EXPECT_EQ(w.steps->seen, (std::vector<std::string>{"begin"}));

  w.steps->startSequence(w.steps->gameAndReal());
  w.e.destroy(w.obj);
  w.h->step(120);
  EXPECT_EQ(w.e.sequences().running(), 0u);
}

TEST(Sequence, ParentDeactivationStopsChildSequencesAndInactiveObjectsStartNone) {
  World w;
  SceneObject* parent = w.e.createObject("Parent");
  w.obj->setParent(parent);
  w.steps->startSequence(w.steps->gameAndReal());
  parent->setActive(false);
  EXPECT_EQ(w.e.sequences().running(), 0u);
  // An id of 0 means that nothing was started. The object's own flag was never changed; its
  // inactive parent is enough to refuse it.
  EXPECT_EQ(w.steps->startSequence(w.steps->gameAndReal()), 0u);
  EXPECT_EQ(w.e.sequences().running(), 0u);
}
