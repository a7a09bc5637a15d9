// The self-contained app-open ad (AppOpenAdManager with OpenAppDemoScript's
// hook) against a manual wall clock, and the older RewardedVideo component.
#include <gtest/gtest.h>

#include "ads/AdsTestSupport.h"
#include "ads/AppOpenAdManager.h"
#include "ads/OpenAppDemoScript.h"
#include "ads/RewardedVideo.h"

using namespace cr;
using namespace adstest;

namespace {

// Drives the app-open ad and the older rewarded video through scenes written to temporary content,
// on an engine whose ad network and wall clock the tests control. A scene start asks for a load,
// frames are stepped until the simulated network answers, and the hook then shows the ad. Results
// are read from the network's recorded calls, the log and the manager's own fields. The manager
// and the rewarded ad are state of one engine, so each new run begins with nothing loaded and with
// call counts at zero.
constexpr const char* kUnit = "ca-app-pub-3940256099942544/3419835294";

class AppOpenAdTest : public shelltest::ShellTest {
 protected:
  // The scenes are written before the run is built, because the engine works from that directory.
  // Settings and scripted ad behaviour must already be in the options, as the scene's start asks
  // for the first load.
  void boot(AdsRunOptions o = {}) {
    content.write("scenes/build.json", R"({"scenes": ["Demo", "Other"]})");
    content.write("scenes/Demo.json", R"({"objects": [{"name": "Demo", "components": [{"type": "OpenAppDemoScript"}]}]})");
    content.write("scenes/Other.json", R"({"objects": [{"name": "Marker"}]})");
    run = std::make_unique<AdsRun>(content.dir(), std::move(o));
    run->engine().loadSceneNow("Demo");
  }
  // Dereferences the search result, so a scene holding the component must be loaded; "Other" has
  // none.
  OpenAppDemoScript& demo() { return *run->engine().findObjectOfType<OpenAppDemoScript>(); }
  // Looked up anew on each call, because the manager belongs to the current engine and a reference
  // kept across run.reset() would dangle.
  AppOpenAdManager& manager() { return AppOpenAdManager::Instance(run->engine()); }
  // Loads finish some frames after they are asked for, so this steps until the manager holds an
  // ad. The assertion ends only this helper, not the test that called it.
  void untilLoaded() {
    ASSERT_TRUE(run->until([&] { return manager().ad != nullptr; }));
  }

  // Declared before the run so that it is destroyed after it, and the directory outlives the
  // engine using it.
  crtest::TempContent content;
  std::unique_ptr<AdsRun> run;
};

}  // namespace

TEST_F(AppOpenAdTest, BeforeAnyAdHasLoadedTheHookDoesNothing) {
  boot();
  run->step(1);  // the scene start asks for a load
  EXPECT_EQ(run->primaryCalls("load app open " + std::string(kUnit) + " portrait"), 1);
  // Counted after the load request, so any line the hook itself adds makes the two counts differ.
  const size_t lines = run->log().lines().size();
  demo().ShowOpenAppAd();
  run->step(1);
  EXPECT_EQ(run->primaryCalls("show app open"), 0);
  EXPECT_EQ(run->log().lines().size(), lines);
}

TEST_F(AppOpenAdTest, AnAdIsShownOnlyWhileItIsYoungerThanFourHours) {
  struct Case {
    std::chrono::minutes age;
    bool shown;
  };
  // The limit is exclusive: 3 * 60 + 59 = 239 minutes still shows, while exactly 240 does not.
  for (Case c : {Case{std::chrono::minutes(0), true}, Case{std::chrono::minutes(3 * 60 + 59), true},
                 Case{std::chrono::minutes(4 * 60), false}, Case{std::chrono::minutes(9 * 60), false}}) {
    SCOPED_TRACE(c.age.count());
    // Ends the old engine before boot rewrites the scenes; the assignment in boot alone would
    // build the new run first and destroy the old one afterwards.
    run.reset();
    boot();
    untilLoaded();
    run->clock->advance(c.age);
    EXPECT_EQ(manager().IsAdAvailable(), c.shown);
    demo().ShowOpenAppAd();
    EXPECT_EQ(run->primaryCalls("show app open"), c.shown ? 1 : 0);
    // The limit of ten frames keeps the expired cases short, since they wait it out in full
    // without a card.
    EXPECT_EQ(run->untilCard(10), c.shown);
    EXPECT_TRUE(manager().ad) << "an expired ad stays held";
  }
}

TEST_F(AppOpenAdTest, ShowingTwiceShowsOnceAndTheDismissalLoadsTheNextAdAtOnce) {
  boot();
  untilLoaded();
  demo().ShowOpenAppAd();
  ASSERT_TRUE(run->until([&] { return manager().isShowingAd; }));
  EXPECT_TRUE(run->log().contains("Displayed app open ad"));
  EXPECT_TRUE(run->log().contains("Recorded ad impression"));
  EXPECT_TRUE(run->log().contains("Received paid event. (currency: USD, value: 1000"));
  demo().ShowOpenAppAd();
  EXPECT_EQ(run->primaryCalls("show app open"), 1);
  // Taken before the card is closed, because the dismissal itself asks for the next load.
  const int loads = run->primaryCalls("load app open");
  ASSERT_TRUE(run->closeCard());
  ASSERT_TRUE(run->until([&] { return run->log().contains("Closed app open ad"); }));
  EXPECT_FALSE(manager().isShowingAd);
  EXPECT_EQ(run->primaryCalls("load app open"), loads + 1);
  // The next load has been asked for but not answered, so the old ad is gone and nothing has
  // replaced it yet.
  EXPECT_FALSE(manager().ad);
  untilLoaded();
  demo().ShowOpenAppAd();
  EXPECT_EQ(run->primaryCalls("show app open"), 2);
}

TEST_F(AppOpenAdTest, LoadAndPresentFailuresAreLoggedAndOnlyAFailedPresentLoadsAgain) {
  AdsRunOptions o;
  o.primary.adUnits[kUnit] = adsdk::SimulatedPrimaryBehaviour::noFill();
  boot(o);
  ASSERT_TRUE(run->until([&] { return run->log().contains("Failed to load the ad. (reason: No fill.)"); }));
  run->step(30);
  EXPECT_EQ(run->primaryCalls("load app open"), 1) << "no retry until the next load is asked";

  // Replaces the no-fill script before the scene is entered again, so the second load succeeds and
  // only the show fails.
  run->primary->setBehaviour(kUnit, adsdk::SimulatedPrimaryBehaviour::failsToShow());
  run->engine().loadScene("Other");
  run->step(1);
  run->engine().loadScene("Demo");  // every start asks for a load
  run->step(1);
  untilLoaded();
  demo().ShowOpenAppAd();
  ASSERT_TRUE(run->until([&] { return run->log().contains("Failed to present the ad (reason: The ad failed to show.)"); }));
  EXPECT_FALSE(manager().ad);
  // One load from the first start, one from entering Demo again and one after the failed present.
  EXPECT_EQ(run->primaryCalls("load app open"), 3);
}

TEST_F(AppOpenAdTest, TheAdUnitComesFromTheSettingsWhenTheyNameOne) {
  AdsRunOptions o;
  // Overrides the built-in ad unit, so the request below carries this name instead.
  o.settings["AppOpenAdManager.AD_UNIT_ID"] = "studio/app-open";
  boot(o);
  run->step(1);
  EXPECT_EQ(run->primaryCalls("load app open studio/app-open portrait"), 1);
}

TEST_F(AppOpenAdTest, TheOlderRewardedVideoLoadsOnceASecondAfterTheFirstStartAndOnlyLogs) {
  content.write("scenes/build.json", R"({"scenes": ["Level"]})");
  content.write("scenes/Level.json", R"({"objects": [
    {"name": "Video", "components": [{"type": "RewardedVideo", "activeScene": "Level"}]},
    {"name": "Again", "components": [{"type": "RewardedVideo", "activeScene": "Gameplay"}]}]})");
  run = std::make_unique<AdsRun>(content.dir());
  run->engine().loadSceneNow("Level");
  RewardedVideo* video = run->engine().find("Video")->getComponent<RewardedVideo>();
  video->ShowRewardedAd();
  EXPECT_TRUE(run->log().contains("Rewarded ad is not ready yet"));
  // 0.95 s and then 0.1 s more reach 1.05 s, which puts the one-second delay between the two
  // checks.
  run->runner->runGameSeconds(0.95);
  EXPECT_EQ(run->primaryCalls("create rewarded"), 0);
  run->runner->runGameSeconds(0.1);
  // Compares the whole call list, so the second component in the scene must not have added a
  // request of its own.
  EXPECT_EQ(run->primary->calls(),
            (std::vector<std::string>{"create rewarded ca-app-pub-3940256099942544/5224354917",
                                      "load rewarded ca-app-pub-3940256099942544/5224354917 keywords=game extras=npa:1"}));
  ASSERT_TRUE(run->until([&] { return run->log().contains("RewardedAdLoaded event received"); }));
  EXPECT_TRUE(run->engine().state().get<RewardedVideoShared>().isLoaded);
  video->ShowRewardedAd();
  ASSERT_TRUE(run->untilCard());
  EXPECT_TRUE(run->log().contains("RewardedAdOpening event received"));
  // The reward is logged while the card is still open, before the close button is tapped.
  run->runner->runRealSeconds(5.2);
  EXPECT_EQ(run->log().count("onSuccess: LS"), 1) << "the first component's scene";
  ASSERT_TRUE(run->closeCard());
  ASSERT_TRUE(run->until([&] { return run->log().contains("RewardedAdClosed event received"); }));
  run->step(90);
  EXPECT_EQ(run->primaryCalls("create rewarded"), 1) << "no reload after the close";
  video->ShowRewardedAd();  // the shown ad is spent
  // One refusal comes from the call before the load and one from this call after the close.
  EXPECT_EQ(run->log().count("Rewarded ad is not ready yet"), 2);
  EXPECT_EQ(run->primaryCalls("show rewarded"), 1);
}

TEST_F(AppOpenAdTest, TheAdsOfARunGoWithItsEngineAndTheNextEngineLoadsItsOwn) {
  // The app-open manager and the older rewarded video hold ads that one
  // engine's network made: they are that engine's state, and the next engine
  // in the process starts without them, loading afresh.
  content.write("scenes/Level.json", R"({"objects": [
    {"name": "Video", "components": [{"type": "RewardedVideo", "activeScene": "Level"}]},
    {"name": "Demo", "components": [{"type": "OpenAppDemoScript"}]}]})");
  content.write("scenes/build.json", R"({"scenes": ["Level"]})");
  for (int engine = 1; engine <= 2; ++engine) {
    SCOPED_TRACE(engine);
    run = std::make_unique<AdsRun>(content.dir());
    // Asked before the scene loads, when nothing in this engine can have created either state yet.
    EXPECT_EQ(run->engine().state().find<RewardedVideoShared>(), nullptr);
    EXPECT_EQ(run->engine().state().find<AppOpenAdManager>(), nullptr);
    run->engine().loadSceneNow("Level");
    untilLoaded();
    // Passes the one-second delay before the rewarded video's first load.
    run->runner->runGameSeconds(1.1);
    EXPECT_NE(run->engine().state().get<RewardedVideoShared>().rewardedAd, nullptr);
    EXPECT_EQ(manager().engine(), &run->engine());
    EXPECT_EQ(run->primaryCalls("create rewarded"), 1) << "each engine's first start loads";
    EXPECT_EQ(run->primaryCalls("load app open " + std::string(kUnit) + " portrait"), 1);
    run.reset();  // the engine alone goes, and its state with it: nothing is reset by hand
  }
}
