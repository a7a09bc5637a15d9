// The screen fader and the fade sequences on small fixture scenes: stepping
// on every GUI pass, the real-time wait against game-time fading, and a
// sequence that finds no fader.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "platform/sequence/SequenceRunner.h"
#include "platform/ui/Gui.h"
#include "shell/LoadingBar.h"
#include "shell/LoadingHandOver.h"
#include "shell/SceneFlow.h"
#include "shell/ScreenFader.h"
#include "platform/core/Persistent.h"
#include "shell/ShellState.h"

using namespace cr;
using namespace crtest;
using namespace shelltest;

namespace {

// The tests count frames at 60 a second to pin when the fader is covered or clear and when a fade
// sequence hands over. Scene A holds a fader and a LoadingHandOver, NoFader only the latter, and
// the other scenes are stubs, so LoadingScene stays active once reached. The overlay moves in game
// time on each GUI pass while the sequence waits in real time, so the two are checked separately.
class FaderTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    content.write("scenes/build.json", R"({"scenes": ["A", "LevelSelection", "IceCreamMaking", "LoadingScene"]})");
    content.write("scenes/A.json", R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Fader", "components": [{"type": "ScreenFader"}]},
      {"name": "Flow", "components": [{"type": "LoadingHandOver", "target": "LevelSelection"}]}]})");
    // This scene is left out of the build list and is entered only directly, through bootOn. Its
    // target differs from scene A's, so a hand-over with the wrong target shows up.
    content.write("scenes/NoFader.json", R"({"objects": [
      {"name": "Flow", "components": [{"type": "LoadingHandOver", "target": "IceCreamMaking"}]}]})");
    for (const char* s : {"LevelSelection", "IceCreamMaking", "LoadingScene"})
      content.write(std::string("scenes/") + s + ".json", R"({"objects": [{"name": "Here"}]})");
  }
  // No frame is stepped here, so a test can still see the fader fully covered. Each call replaces
  // the runner, which gives every case a new engine.
  void bootOn(const std::string& scene) {
    h = boot(content.dir());
    h->engine().loadSceneNow(scene);
  }
  // Needs a live fader, as the result is dereferenced unchecked; tests without one ask
  // keptInstance directly.
  ScreenFader& fader() { return *keptInstance<ScreenFader>(h->engine()); }
  // Valid only while A or NoFader is active, since the hand-over takes the Flow object away with
  // its scene.
  LoadingHandOver& flow() { return *h->engine().find("Flow")->getComponent<LoadingHandOver>(); }

  TempContent content;
  std::unique_ptr<HeadlessRunner> h;
};

}  // namespace

TEST_F(FaderTest, NewFaderStartsCoveredAndClearsIn0625sOrFasterWithInput) {
  // Two passes per frame: 0.8 x 1/60 each, 75 passes to clear = 37.5 frames.
  // One input event per frame adds two passes: 18.75 frames.
  struct Case {
    int eventsPerFrame;
    int framesToClear;
  };
  for (Case c : {Case{0, 38}, Case{1, 19}}) {
    SCOPED_TRACE(c.eventsPerFrame);
    bootOn("A");
    EXPECT_FLOAT_EQ(fader().a, 1.0f);
    // Stopping one frame short pins the exact frame: after 37 frames without input 74 of the 75
    // passes are done and about 0.013 is left.
    for (int i = 0; i < c.framesToClear - 1; ++i) {
      if (c.eventsPerFrame) h->moveTo({10.0f + i, 10});
      h->step(1);
    }
    EXPECT_GT(fader().a, 0.0f);
    if (c.eventsPerFrame) h->moveTo({5, 5});
    h->step(1);
    EXPECT_FLOAT_EQ(fader().a, 0.0f);
  }
}

TEST_F(FaderTest, DrawsOverTheWholeScreenAtItsDepthWithItsOpacityEvenWhenClear) {
  bootOn("A");
  // The first round sees a nearly opaque overlay and the second, after 61 frames in all, a clear
  // one; both must give exactly one draw.
  for (int frames : {1, 60}) {
    h->step(frames);
    const auto& draws = h->engine().gui().draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].depth, -1000);
    EXPECT_FLOAT_EQ(draws[0].tint.a, fader().a);
    EXPECT_FLOAT_EQ(draws[0].screen.w, static_cast<float>(h->engine().screenWidth()));
    EXPECT_FLOAT_EQ(draws[0].screen.h, static_cast<float>(h->engine().screenHeight()));
    EXPECT_TRUE(draws[0].texture) << "a fader without art still draws (plain black)";
  }
  EXPECT_FLOAT_EQ(fader().a, 0.0f);
}

TEST_F(FaderTest, FadeAndLoadCoversIn0625sAndHandsOverAfter08sRealTime) {
  bootOn("A");
  // The fader has to be clear first, or the covering time would not be measured from 0.
  h->step(60);
  ASSERT_FLOAT_EQ(fader().a, 0.0f);
  flow().FadeAndLoad();
  EXPECT_EQ(fader().FadingDirection, 1);
  h->step(37);
  EXPECT_LT(fader().a, 1.0f);
  h->step(1);  // 0.633 s: covered (stepping once a frame would give only 0.51 here, 0.64 at the hand-over)
  EXPECT_FLOAT_EQ(fader().a, 1.0f);
  h->step(9);  // 47 frames: still waiting
  EXPECT_EQ(h->engine().activeScene(), "A");
  h->step(1);  // 48 frames = 0.8 s
  EXPECT_EQ(h->engine().activeScene(), "LoadingScene");
  EXPECT_EQ(h->engine().state().get<ShellState>().nextLevelToLoad, "LevelSelection");
}

TEST_F(FaderTest, TimeScaleZeroFreezesTheOverlayButNotTheRealTimeWait) {
  bootOn("A");
  // Twenty frames leave the opacity near 0.47, so a step in either direction would be noticed.
  h->step(20);
  float a = fader().a;
  h->engine().time().timeScale = 0;
  flow().FadeAndLoad();
  h->step(47);
  EXPECT_FLOAT_EQ(fader().a, a);
  EXPECT_EQ(h->engine().activeScene(), "A");
  h->step(1);
  EXPECT_EQ(h->engine().activeScene(), "LoadingScene");
}

TEST_F(FaderTest, WithoutALiveFaderTheSequenceStillWaits08sAndHandsOver) {
  struct Case {
    const char* name;
    const char* scene;
    bool destroyFader;
  };
  for (Case c : {Case{"scene without fader", "NoFader", false}, Case{"fader destroyed", "A", true}}) {
    SCOPED_TRACE(c.name);
    bootOn(c.scene);
    h->step(1);
    if (c.destroyFader) {
      // The frame after the call lets the removal take effect before the fader is looked up again.
      h->engine().destroy(h->engine().find("Fader"));
      h->step(1);
    }
    ASSERT_EQ(keptInstance<ScreenFader>(h->engine()), nullptr);
    // Copied now, because the Flow object that holds it is gone once the loading scene is active.
    std::string target = flow().target;
    flow().FadeAndLoad();
    h->step(47);
    EXPECT_NE(h->engine().activeScene(), "LoadingScene");
    h->step(1);
    EXPECT_EQ(h->engine().activeScene(), "LoadingScene");
    EXPECT_EQ(h->engine().state().get<ShellState>().nextLevelToLoad, target);
  }
}

TEST_F(FaderTest, FadeOnlyCoversThenClearsAgainWithoutChangingScene) {
  bootOn("A");
  h->step(60);
  size_t before = h->engine().sequences().running();
  bool extraRan = false;
  // The callback runs inside startSequence, before any frame is stepped, so extraRan is already
  // true on the next line.
  flow().startSequence(fadeOnlySequence(h->engine(), [&] { extraRan = true; }));
  EXPECT_TRUE(extraRan);
  EXPECT_EQ(h->engine().sequences().running(), before + 1);
  h->step(47);
  EXPECT_EQ(fader().FadingDirection, 1);
  EXPECT_FLOAT_EQ(fader().a, 1.0f) << "covered during the wait";
  h->step(1);  // 0.8 s
  EXPECT_EQ(h->engine().sequences().running(), before);
  EXPECT_EQ(fader().FadingDirection, -1) << "what the scene shows next has to be seen";
  h->step(38);
  EXPECT_FLOAT_EQ(fader().a, 0.0f);
  EXPECT_EQ(h->engine().activeScene(), "A");
}

TEST_F(FaderTest, AFadeAndLoadStartedDuringAFadeOnlyStaysCoveredUntilTheHandOver) {
  bootOn("A");
  h->step(60);
  flow().startSequence(fadeOnlySequence(h->engine()));
  // The fade-only would end 18 frames after this point, while the hand-over started now needs 48.
  // Its end therefore falls in the middle of the second wait.
  h->step(30);
  flow().FadeAndLoad();
  float lastA = 0;
  // The limit of 120 frames only stops the loop if the hand-over never comes; it is due after 48.
  for (int frame = 0; frame < 120 && h->engine().activeScene() == "A"; ++frame) {
    EXPECT_EQ(fader().FadingDirection, 1) << "frame " << frame << ": the fade-only's end must not uncover";
    // Read before the step, because the step that changes the scene also removes this fader.
    lastA = fader().a;
    h->step(1);
  }
  EXPECT_EQ(h->engine().activeScene(), "LoadingScene");
  EXPECT_FLOAT_EQ(lastA, 1.0f) << "the hand-over happens behind a covered screen";
}

TEST_F(FaderTest, EverySceneTheLoadingSceneHandsOverToStartsCoveredAndClears) {
  for (const char* target : {"MainMenu", "LevelSelection", "IceCreamMaking"}) {
    SCOPED_TRACE(target);
    h = boot(contentDir());
    h->engine().state().get<ShellState>().nextLevelToLoad = target;
    h->engine().loadSceneNow("LoadingScene");
    // The loading scene takes 4 s, so 6 s leaves room. The run stops as soon as the target is
    // active, which is why the fader is still fully covered below.
    ASSERT_TRUE(h->runUntil([&] { return h->engine().activeScene() == target; }, 6 * 60));
    ScreenFader* f = keptInstance<ScreenFader>(h->engine());
    ASSERT_NE(f, nullptr) << "the scene holds a fader";
    EXPECT_FALSE(f->object().persistent()) << "its own, not one kept from an earlier scene";
    EXPECT_FLOAT_EQ(f->a, 1.0f) << "covered on its first frame";
    h->step(37);
    EXPECT_GT(f->a, 0.0f);
    h->step(1);  // 0.625 s
    EXPECT_FLOAT_EQ(f->a, 0.0f);
  }
}

TEST_F(FaderTest, ASlowerFaderWaitsItsOwnSpeedInRealSeconds) {
  bootOn("A");
  // The wait takes its length from the fader's FadingSpeed: 0.5 means 0.5 s or 30 frames, where
  // 0.8 gives 48.
  fader().FadingSpeed = 0.5f;
  flow().FadeAndLoad();
  h->step(29);
  EXPECT_EQ(h->engine().activeScene(), "A");
  h->step(1);  // 0.5 s
  EXPECT_EQ(h->engine().activeScene(), "LoadingScene");
}
