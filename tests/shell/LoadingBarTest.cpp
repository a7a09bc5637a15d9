// The loading scene (the real content/scenes/LoadingScene.json) between small
// fixture scenes: bar timing, the one interstitial request, the status
// objects, the hand-over target and the fallback for a bad target.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "ads/MobAdsNetwork.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/net/FixedConnectivity.h"
#include "platform/ui/Image.h"
#include "shell/GameManager.h"
#include "shell/LoadingBar.h"
#include "shell/SceneFlow.h"
#include "shell/ShellState.h"

using namespace cr;
using namespace crtest;
using namespace shelltest;

namespace {

// Reads the bar's fill as the loading scene is torn down (the bar is full on
// the frame that loads the target, and gone right after it). Placed as the
// last root object, it is torn down first, while the bar still exists.
class FillProbe : public Component {
 public:
  inline static float lastFill = -1;
  Ref<SceneObject> bar;
  void onDestroy() override {
    if (bar)
      if (auto* img = bar->getComponent<Image>()) lastFill = img->fillAmount;
  }
  static void describe(Schema<FillProbe>& s) { s.field("bar", &FillProbe::bar); }
};

class LoadingBarTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    FillProbe::lastFill = -1;
    content.write("scenes/build.json", R"({"scenes": ["MainMenu", "LevelSelection", "IceCreamMaking", "LoadingScene"]})");
    content.write("scenes/MainMenu.json", R"({"objects": [
      {"name": "MobAdsNetwork", "components": [{"type": "MobAdsNetwork", "PackageName": "test.app"}]}]})");
    content.write("scenes/LevelSelection.json", R"({"objects": [{"name": "Order"}]})");
    content.write("scenes/IceCreamMaking.json", R"({"objects": [{"name": "Workshop"}]})");
    copyRealScene(content, "LoadingScene");
    // The probe goes in as the last root of the real scene.
    std::ifstream in(content.dir() / "scenes/LoadingScene.json");
    nlohmann::json doc = nlohmann::json::parse(in);
    doc["objects"].push_back({{"name", "Probe"}, {"components", {{{"type", "FillProbe"}, {"bar", "Canvas/BarFill"}}}}});
    // The timing pinned here is the studio setting "every loading"; the
    // shipped "between visits" has its own test below.
    for (auto& o : doc["objects"])
      for (auto& c : o["components"])
        if (c["type"] == "LoadingBar") c["interstitialAt"] = moments;
    content.write("scenes/LoadingScene.json", doc.dump());
  }

  // Boots on the menu fixture (which brings the ad manager) and hands over to `target`.
  // `before` runs on the engine just before the hand-over.
  void bootAndHandOver(const std::string& target, net::Reachability r = net::Reachability::ViaLocalArea,
                       const std::function<void(Engine&)>& before = {}) {
    EngineServices services;
    services.connectivity = std::make_unique<net::FixedConnectivity>(r);
    h = boot(content.dir(), std::move(services));
    h->engine().registry().add<FillProbe>("FillProbe");
    ads.counts.clear();
    ads.attach(h->engine());
    h->engine().loadSceneNow("MainMenu");
    h->step(1);
    if (before) before(h->engine());
    loadingHandOver(h->engine(), target);
    h->step(1);  // the load happens at the end of this frame
    ASSERT_EQ(h->engine().activeScene(), "LoadingScene");
    fill = h->engine().find("BarFill")->getComponent<Image>();
  }

  std::string moments = "every loading";
  TempContent content;
  std::unique_ptr<HeadlessRunner> h;
  AdReports ads;
  Ref<Image> fill;
};

}  // namespace

TEST_F(LoadingBarTest, FillsLinearlyToHalfIn2sAsksOneInterstitialThenFillsAndLoadsTheTargetAt4s) {
  bootAndHandOver("IceCreamMaking");
  EXPECT_EQ(ads["ShowBanner"], 0);
  EXPECT_EQ(h->engine().state().find<GameManager>(), nullptr);
  h->step(60);  // the scene starts in the first frame; 1 s: a quarter, so the ease is linear
  EXPECT_EQ(ads["ShowBanner"], 1);
  EXPECT_TRUE(h->log().contains("Loading Counter 0"));
  EXPECT_NE(h->engine().state().find<GameManager>(), nullptr);
  EXPECT_NEAR(fill->fillAmount, 0.25f, 1e-4);
  h->step(59);
  EXPECT_LT(fill->fillAmount, 0.5f);
  EXPECT_EQ(ads["ShowInterstitial"], 0);
  h->step(1);  // 2 s
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.5f);
  EXPECT_EQ(ads["ShowInterstitial"], 1);

  h->step(60);  // 3 s
  EXPECT_NEAR(fill->fillAmount, 0.75f, 1e-4);
  h->step(59);
  EXPECT_EQ(h->engine().activeScene(), "LoadingScene");
  h->step(1);  // 4 s: full, and the target is loaded at the end of that frame
  EXPECT_EQ(h->engine().activeScene(), "IceCreamMaking");
  EXPECT_FLOAT_EQ(FillProbe::lastFill, 1.0f);
  EXPECT_EQ(ads["ShowInterstitial"], 1);
  // The target is not cleared after use.
  EXPECT_EQ(h->engine().state().get<ShellState>().nextLevelToLoad, "IceCreamMaking");
  EXPECT_EQ(ads["ShowBanner"], 1);
}

// "between visits": a hand-over asks for an interstitial only when the eating
// step's leave buttons made it and an ice cream has been eaten up in this run;
// the flag is the one hand-over's (cleared by the loading scene).
class BetweenVisitsTest : public LoadingBarTest {
 protected:
  void SetUp() override {
    moments = "between visits";
    LoadingBarTest::SetUp();
  }
};

TEST_F(BetweenVisitsTest, OnlyTheWayOnFromAFinishedVisitAsksForAnInterstitial) {
  struct Case {
    const char* what;
    bool leaving;
    int finished;
    int asked;
  };
  for (Case c : {Case{"menu to order screen, order screen to workshop", false, 0, 0},
                 Case{"a meal left before any ice cream was eaten up", true, 0, 0},
                 Case{"from the first eaten-up ice cream to the next customer", true, 1, 1},
                 Case{"a later hand-over inside a visit", false, 3, 0}}) {
    SCOPED_TRACE(c.what);
    h.reset();
    bootAndHandOver("LevelSelection", net::Reachability::ViaLocalArea, [&](Engine& e) {
      e.state().get<GameManager>().leavingVisit = c.leaving;
      e.state().get<GameManager>().iceCreamsFinished = c.finished;
    });
    h->step(240);
    EXPECT_EQ(h->engine().activeScene(), "LevelSelection");
    EXPECT_EQ(ads["ShowInterstitial"], c.asked);
    EXPECT_FALSE(h->engine().state().get<GameManager>().leavingVisit) << "one hand-over's";
  }
}

TEST_F(LoadingBarTest, ShowsTheOnlineOrOfflineStatusObjectWithTheSameTiming) {
  struct Case {
    net::Reachability reach;
    bool adShown;
  };
  for (Case c : {Case{net::Reachability::ViaLocalArea, true}, Case{net::Reachability::ViaCarrierData, true},
                 Case{net::Reachability::NotReachable, false}}) {
    SCOPED_TRACE(static_cast<int>(c.reach));
    h.reset();
    bootAndHandOver("LevelSelection", c.reach);
    h->step(1);
    EXPECT_EQ(h->engine().find("LoadingAd") != nullptr, c.adShown);
    EXPECT_EQ(h->engine().find("Loading") != nullptr, !c.adShown);
    h->step(239);
    EXPECT_EQ(ads["ShowInterstitial"], 1);
    EXPECT_EQ(h->engine().activeScene(), "LevelSelection");
  }
}

TEST_F(LoadingBarTest, TimeScaleZeroHoldsTheBarAndTheInterstitialRequest) {
  bootAndHandOver("LevelSelection");
  h->step(60);
  h->engine().time().timeScale = 0;
  h->step(600);
  EXPECT_NEAR(fill->fillAmount, 0.25f, 1e-4);
  EXPECT_EQ(ads["ShowInterstitial"], 0);
  h->engine().time().timeScale = 1;
  h->step(60);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.5f);
  EXPECT_EQ(ads["ShowInterstitial"], 1);
  h->step(120);
  EXPECT_EQ(h->engine().activeScene(), "LevelSelection");
}

TEST_F(LoadingBarTest, EmptyOrUnknownTargetIsLoggedAndBuildIndexZeroLoads) {
  for (std::string bad : {"", "Nowhere", "mainmenu"}) {
    SCOPED_TRACE(bad);
    h.reset();
    bootAndHandOver(bad);
    h->step(240);
    EXPECT_EQ(h->engine().activeScene(), "MainMenu");
    bool named = false;
    for (auto& l : h->log().lines())
      named = named || (l.level == LogLevel::Error && l.text.find("'" + bad + "'") != std::string::npos);
    EXPECT_TRUE(named);
  }
}

TEST_F(LoadingBarTest, TheRealScenesHandOverToEachOtherThroughTheRealLoadingScene) {
  h = boot(contentDir());
  h->engine().loadSceneNow("MainMenu");
  h->step(2);
  for (const char* target : {"LevelSelection", "IceCreamMaking", "MainMenu"}) {
    SCOPED_TRACE(target);
    loadingHandOver(h->engine(), target);
    h->step(1);
    ASSERT_EQ(h->engine().activeScene(), "LoadingScene");
    h->step(239);
    EXPECT_EQ(h->engine().activeScene(), "LoadingScene");
    h->step(1);
    EXPECT_EQ(h->engine().activeScene(), target);
    h->step(2);
  }
}
