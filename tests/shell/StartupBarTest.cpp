// The start-up bars (LoadingScene, ThirdAd) and the build-index switcher.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "shell/SwitchScene.h"

using namespace cr;
using namespace crtest;
using namespace shelltest;

namespace {

// Each test boots its own two-scene content folder and then steps frame by frame. The bar gains
// 1/60 of a unit per step, so the expected widths are frame counts divided by 60.
class StartupBarTest : public ShellTest {
 protected:
  // A start-up scene with the given component, bar width, limit and draw mode.
  void bootStartup(const std::string& type, float width, float limit, const std::string& drawMode = "Sliced") {
    // The order here gives the build indices: First is 0 and Startup is 1, which the tests that
    // switch scene by index depend on.
    content.write("scenes/build.json", R"({"scenes": ["First", "Startup"]})");
    content.write("scenes/First.json", R"({"objects": [{"name": "FirstThing"}]})");
    nlohmann::json bar = {{"type", "SpriteRenderer"}, {"drawMode", drawMode}, {"size", {width, 0.3}}};
    // Panel begins inactive and Game active, the reverse of what the start-up component sets on
    // its first frame, so both changes can be observed.
    nlohmann::json doc = {
        {"objects",
         {{{"name", "Cam"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}, {"orthographicSize", 7.68}}}}},
          {{"name", "Panel"}, {"active", false}},
          {{"name", "Game"}},
          {{"name", "Bar"}, {"components", {bar}}},
          {{"name", "Startup"},
           {"components",
            {{{"type", type},
              {"loadingScene", "Panel"},
              {"game", "Game"},
              {"progressBar", "Bar"},
              {"fillingLimit", limit},
              {"camera", "Cam"}}}}}}}};
    content.write("scenes/Startup.json", doc.dump());
    h = boot(content.dir());
    h->engine().loadSceneNow("Startup");
    // The references are taken again on each boot, because a test may boot twice and the earlier
    // runner's objects go away with it.
    for (auto& r : h->engine().roots()) {
      if (r->name() == "Panel") panel = r.get();
      if (r->name() == "Game") game = r.get();
    }
    bar_ = h->engine().find("Bar")->getComponent<SpriteRenderer>();
  }
  float width() { return bar_->drawnSize().x; }

  // Declared before the runner, so it is destroyed after it and the folder outlasts the engine
  // that was booted on it.
  TempContent content;
  std::unique_ptr<HeadlessRunner> h;
  Ref<SceneObject> panel, game;
  Ref<SpriteRenderer> bar_;
};

}  // namespace

TEST_F(StartupBarTest, StartSetsTheAspectShowsThePanelAndGrowsOneUnitPerSecond) {
  for (const char* type : {"LoadingScene", "ThirdAd"}) {
    SCOPED_TRACE(type);
    bootStartup(type, 0, 2);
    h->step(1);
    EXPECT_FLOAT_EQ(h->engine().mainCamera()->aspect, 0.6666667f);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(game->activeSelf());
    h->step(59);
    EXPECT_NEAR(width(), 1.0f, 1e-4);
    EXPECT_NEAR(bar_->drawnSize().y, 0.3f, 1e-6);  // the height is kept
  }
}

// The limit is compared before growing and must be exceeded: at 1.0 against 1.0 the first frame
// grows to 1 + 1/60, and the second finds that above the limit and swaps Panel for Game.
TEST_F(StartupBarTest, AWidthEqualToTheLimitStillGrowsAndTheNextFrameEnds) {
  bootStartup("LoadingScene", 1.0f, 1.0f);
  h->step(1);
  EXPECT_FLOAT_EQ(width(), 1.0f + 1.0f / 60);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(game->activeSelf());
  h->step(1);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(game->activeSelf());
  float w = width();
  h->step(5);  // full: repeated, nothing more changes
  EXPECT_FLOAT_EQ(width(), w);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(game->activeSelf());
}

TEST_F(StartupBarTest, ThirdAdLoadsBuildIndexZeroOnTheFirstFrameAboveTheLimit) {
  bootStartup("ThirdAd", 1.0f, 1.0f);
  h->step(1);
  EXPECT_EQ(h->engine().activeScene(), "Startup");
  h->step(1);
  EXPECT_EQ(h->engine().activeScene(), "First");
  // One load is Startup from the fixture, the other is First, so the bar asked for the switch only
  // once.
  EXPECT_EQ(h->engine().sceneLoadCount(), 2);
}

TEST_F(StartupBarTest, ASimpleSpriteBarIsReportedAndStillGrows) {
  bootStartup("LoadingScene", 0.5f, 1.0f, "Simple");
  h->step(1);
  bool reported = false;
  for (auto& l : h->log().lines())
    reported = reported || (l.level == LogLevel::Error && l.text.find("Bar") != std::string::npos);
  EXPECT_TRUE(reported);
  // Drawn without a sprite, the bar starts at its drawn width 0 and grows from there.
  h->step(50);
  // 1 + 50 frames give 0.85, still under the limit of 1. Counting from the configured 0.5 would
  // already have ended the bar.
  EXPECT_NEAR(width(), 51.0f / 60, 1e-4);
  EXPECT_FALSE(game->activeSelf());
  h->step(20);
  EXPECT_TRUE(game->activeSelf());
}

TEST_F(StartupBarTest, SwitchSceneLoadsByBuildIndexAndIgnoresAnIndexOutsideTheOrder) {
  // A limit of 100 keeps the bar from finishing during the test.
  bootStartup("LoadingScene", 0, 100);
  Ref<SwitchScene> sw(game->addComponent<SwitchScene>());
  sw->ChangeScene(7);
  h->step(1);
  EXPECT_EQ(h->engine().activeScene(), "Startup");
  EXPECT_TRUE(h->log().contains("Scene with build index 7 couldn't be loaded: there are 2 scenes in the build order"));
  // The request takes effect during the next step, hence the step before the active scene is
  // checked.
  sw->ChangeScene(0);
  h->step(1);
  EXPECT_EQ(h->engine().activeScene(), "First");
}
