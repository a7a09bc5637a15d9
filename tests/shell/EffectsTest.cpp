// Background-music keeper, camera fitting (with a real SQLite store across two
// starts) and the blink effect.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ShellTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/backends/sqlite/OpenPreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "shell/BgSoundController.h"
#include "shell/BlinkEffect.h"
#include "shell/CameraPropertiesCheck.h"
#include "platform/core/Persistent.h"
#include "shell/ShellState.h"

using namespace cr;
using namespace crtest;
using namespace shelltest;

namespace {
// These tests write small scenes into a temporary content folder, start a headless engine on it
// and step it frame by frame at 60 frames a second, then read the components back. The content
// folder lives as long as one test. The camera tests start the engine more than once on it and
// pass the preference folder separately, which decides whether a start finds a size stored by an
// earlier one.
class EffectsTest : public ShellTest {
 protected:
  TempContent content;
};

// Scenes A and B both use this text, so each change of scene brings in a second BGSound that
// competes with the kept one.
const char* kMusicScene = R"({"objects": [
  {"name": "BGSound", "components": [{"type": "BgSoundController"},
                                     {"type": "AudioSource", "loop": true, "playOnAwake": true}]},
  {"name": "Thing"}]})";
}  // namespace

TEST_F(EffectsTest, ASecondMusicObjectRemovesItselfAndTheKeptOnePlaysOn) {
  content.write("scenes/build.json", R"({"scenes": ["A", "B"]})");
  content.write("scenes/A.json", kMusicScene);
  content.write("scenes/B.json", kMusicScene);
  content.copyFromContent("audio/BGSound.ogg");
  auto h = boot(content.dir());
  h->engine().loadSceneNow("A");
  h->step(1);
  Ref<BgSoundController> kept = keptInstance<BgSoundController>(h->engine());
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->object().persistent());
  Ref<AudioSource> music = kept->object().getComponent<AudioSource>();
  // Going to B and back to A covers a duplicate from a different scene and one from the scene
  // where the kept object was born.
  for (const char* next : {"B", "A"}) {
    SCOPED_TRACE(next);
    h->engine().loadScene(next);
    h->step(2);
    EXPECT_EQ(h->engine().activeScene(), next);
    EXPECT_EQ(keptInstance<BgSoundController>(h->engine()), kept.get());
    // The whole duplicate object has to go, not just its controller, or its own looping
    // AudioSource would be left behind.
    EXPECT_EQ(countRootsNamed(h->engine(), "BGSound"), 1);
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->isPlaying());
  }
}

namespace {

// The runner owns the engine and so the camera; cam is a plain pointer that is valid only while h
// lives and the Cam scene stays loaded.
struct CameraRun {
  std::unique_ptr<HeadlessRunner> h;
  Camera* cam = nullptr;
  // For an orthographic camera the result is 2 x size x aspect, so size 5.12 at aspect 1 gives
  // 10.24. The camera stands at z -10, so depth 10 is the plane z = 0.
  float width() const {
    // What the fit measures: the markers at the bottom corners, depth 10.
    Vec3 l = cam->screenToWorld({0, 0, 10});
    Vec3 r = cam->screenToWorld({static_cast<float>(cam->engine().screenWidth()), 0, 10});
    return r.x - l.x;
  }
};

// One call is one start of the game. Calling it again with the same prefsDir plays a later start
// that sees what the earlier one stored; a new prefsDir plays a first start.
CameraRun startWithCamera(const TempContent& c, float size, float aspect, const std::filesystem::path& prefsDir,
                          int screenW = 720, int screenH = 1080) {
  c.write("scenes/build.json", R"({"scenes": ["Cam"]})");
  // The markers begin at 50 units out, far from any corner the fit could give them, so their
  // position tells whether measuring took place.
  nlohmann::json doc = {{"objects",
                         {{{"name", "Main Camera"},
                           {"tag", "MainCamera"},
                           {"position", {0, 0, -10}},
                           {"components", {{{"type", "Camera"}, {"orthographicSize", size}, {"aspect", aspect}}}}},
                          {{"name", "Left"}, {"position", {-50, -50, 0}}},
                          {{"name", "Right"}, {"position", {50, -50, 0}}},
                          {{"name", "Fit"},
                           {"components",
                            {{{"type", "CameraPropertiesCheck"},
                              {"mainCam", "Main Camera"},
                              {"leftSide", "Left"},
                              {"rightSide", "Right"}}}}}}}};
  c.write("scenes/Cam.json", doc.dump());
  EngineServices s;
  // The store has to be in the services before the runner is built, because they are moved into it
  // there.
  s.prefs = prefs::openPreferenceStore(prefsDir, {});
  HeadlessOptions o;
  o.contentDir = c.dir();
  o.width = screenW;
  o.height = screenH;
  CameraRun run;
  run.h = std::make_unique<HeadlessRunner>(o, std::move(s), [](ComponentRegistry& r) { registerGameComponents(r); });
  run.h->engine().loadSceneNow("Cam");
  run.h->step(1);
  run.cam = run.h->engine().mainCamera();
  return run;
}

}  // namespace

TEST_F(EffectsTest, TheFitEndsJustBelowOrJustAboveTheWidthAndStoresTheSize) {
  constexpr float kStepWidth = 4.0f / 3.0f * 0.01f;  // width change per 0.01 of size at 2:3
  struct Case {
    const char* name;
    float size;
    float aspect;
    int side;  // -1 just below, +1 just above, 0 unchanged
  };
  // The starting widths are 6.67, 12.4 and 10.24 against a goal of 10.24. At 2:3 the goal
  // corresponds to size 7.68, so the first case has to grow, the second to shrink and the third to
  // stay.
  for (Case c :
       {Case{"too narrow", 5.0f, 0.6666667f, -1}, Case{"too wide", 9.3f, 0.6666667f, +1}, Case{"exact", 5.12f, 1.0f, 0}}) {
    SCOPED_TRACE(c.name);
    // Each case gets an empty preference folder; with a shared one the second case would load the
    // first case's size instead of measuring.
    TempContent dir;
    CameraRun run = startWithCamera(content, c.size, c.aspect, dir.dir());
    float w = run.width();
    float size = run.cam->orthographicSize;
    if (c.side < 0) {
      EXPECT_LT(w, 10.24f);
      EXPECT_GT(w, 10.24f - kStepWidth - 1e-3f);
    } else if (c.side > 0) {
      EXPECT_GT(w, 10.24f);
      EXPECT_LT(w, 10.24f + kStepWidth + 1e-3f);
    } else {
      EXPECT_FLOAT_EQ(size, c.size);
    }
    EXPECT_TRUE(run.h->log().contains("Setting Player Pref"));
    EXPECT_FALSE(run.h->log().contains("Getting Player Pref"));
    EXPECT_FLOAT_EQ(run.h->engine().prefs().getFloat("CameraSize"), size);
    EXPECT_FLOAT_EQ(run.h->engine().state().get<ShellState>().cameraSize, size);
    // The markers are not placed again after the final step back.
    Vec3 left = run.h->engine().find("Left")->position();
    // The camera is at y 0, so a marker on the bottom edge has y = -size. It still shows the size
    // before the step back: 0.01 larger than the result when the view grew, 0.01 smaller when it
    // shrank.
    EXPECT_NEAR(left.y, -(size - c.side * 0.01f), 0.002f);
  }
}

TEST_F(EffectsTest, ASecondStartAppliesTheStoredSizeWithoutMeasuringOnAnyScreen) {
  TempContent prefsDir;
  float fitted;
  {
    // The inner scope destroys the first runner, and its store with it, before the second start
    // opens the same folder.
    CameraRun first = startWithCamera(content, 5.0f, 0.6666667f, prefsDir.dir());
    fitted = first.cam->orthographicSize;
  }
  // Another screen and another configured size: the stored fit wins.
  CameraRun second = startWithCamera(content, 3.0f, -1, prefsDir.dir(), 1080, 1080);
  EXPECT_FLOAT_EQ(second.cam->orthographicSize, fitted);
  EXPECT_FLOAT_EQ(second.h->engine().state().get<ShellState>().cameraSize, fitted);
  EXPECT_TRUE(second.h->log().contains("Getting Player Pref"));
  EXPECT_FALSE(second.h->log().contains("Setting Player Pref"));
  // No measuring: the markers stay where the scene put them.
  Vec3 left = second.h->engine().find("Left")->position();
  EXPECT_FLOAT_EQ(left.x, -50);
}

TEST_F(EffectsTest, BlinkAlternatesHiddenAndShownPhasesOfRandomLengthsUpTo1s) {
  content.write("scenes/build.json", R"({"scenes": ["Blink"]})");
  content.write("scenes/Blink.json", R"({"objects": [
    {"name": "Star", "components": [{"type": "SpriteRenderer"}, {"type": "BlinkEffect"}]}]})");
  auto h = boot(content.dir(), {}, 7);
  h->engine().loadSceneNow("Blink");
  auto* sprite = h->engine().find("Star")->getComponent<SpriteRenderer>();
  auto* blink = h->engine().find("Star")->getComponent<BlinkEffect>();
  h->step(1);
  ASSERT_FLOAT_EQ(sprite->color.a, 0.0f);

  // Each phase lasts its drawn time rounded up to whole frames (at least one).
  struct Phase {
    float alpha;
    float time;
    int frames;
  };
  // The count starts at 1 because the frame stepped above already showed the first hidden phase.
  std::vector<Phase> phases{{0, blink->time, 1}};
  // 1200 frames are 20 s. With phases of at most about 60 frames, that leaves well over the ten
  // asked for below.
  for (int i = 0; i < 1200; ++i) {
    h->step(1);
    if (sprite->color.a == phases.back().alpha) {
      ++phases.back().frames;
    } else {
      // The time is read on the frame where the alpha flips, so it belongs to the phase that is
      // beginning, not to the one that just ended.
      phases.push_back({sprite->color.a, blink->time, 1});
    }
  }
  phases.pop_back();  // still running
  ASSERT_GE(phases.size(), 10u);
  std::set<int> lengths;
  for (size_t i = 0; i < phases.size(); ++i) {
    SCOPED_TRACE(i);
    const Phase& p = phases[i];
    EXPECT_EQ(p.alpha, i % 2 == 0 ? 0.0f : 1.0f);
    EXPECT_EQ(sprite->color.r, 1.0f);
    EXPECT_GE(p.time, 0.0f);
    EXPECT_LE(p.time, 1.0f);
    // A time of 0.51 gives 30.6 and so 31 frames, and a time of 0 still gives one. The small
    // subtraction keeps 0.5 at 30 when float error puts the product slightly above it.
    int expected = std::max(1, static_cast<int>(std::ceil(p.time * 60 - 1e-3)));
    EXPECT_NEAR(p.frames, expected, 1);
    lengths.insert(p.frames);
  }
  // Phases of one fixed length would pass the checks above, give or take a frame; several
  // different lengths rule that out.
  EXPECT_GT(lengths.size(), 3u) << "phase lengths are drawn independently";
}
