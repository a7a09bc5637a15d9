// The fallback network on the scripted second network: initialisation and the
// preloads, the kept wrapper, game time held while a full-screen ad shows,
// rewarded endings, and failures reaching the rewarded-video offers.
#include <gtest/gtest.h>

#include "ads/AdsTestSupport.h"
#include "ads/FallbackAdsManager.h"
#include "ads/RewardedVideoScript.h"
#include "platform/core/Persistent.h"

using namespace cr;
using namespace adstest;

namespace {

// Runs the fallback wrapper against a scripted second network, in a scene that also holds a
// rewarded-video offer and its popups. The wrapper initialises the network, preloads the formats
// in use and passes shows on. The network's answers come back frames later and change the time
// scale, the log and the offer. Tests therefore script the network before boot, act through the
// wrapper, step until a log line or card appears, and then read those effects. The wrapper
// outlives its scene, and a second one arriving later removes itself.
class FallbackAdsManagerTest : public shelltest::ShellTest {
 protected:
  // "Offers": the wrapper (with `fields` added) beside a scene's video offer;
  // "Other": a later scene with a second wrapper.
  void boot(const std::string& fields = "", AdsRunOptions o = {}) {
    // The extra fields are spliced in right after the game id, inside the same JSON object, so a
    // non-empty string must begin with a comma: , "_testMode": false follows "game-1" and the
    // closing brace comes after it.
    content.write("scenes/build.json", R"({"scenes": ["Offers", "Other"]})");
    content.write("scenes/Offers.json", R"({"objects": [
      {"name": "FallbackAdsManager", "components": [{"type": "FallbackAdsManager", "_androidGameId": "game-1")" +
                                            fields + R"(}]},
      {"name": "Offers", "components": [{"type": "RewardedVideoScript", "videoAdButton": ["VideoBtn0"],
        "videoAdPopUp": "Confirm", "NoInternetPopUp": "NoInternet", "RewardedVideoNotAvailablePopUp": "NotAvailable"}]},
      {"name": "VideoBtn0"},
      {"name": "Confirm", "active": false},
      {"name": "NoInternet", "active": false},
      {"name": "NotAvailable", "active": false}]})");
    content.write("scenes/Other.json", R"({"objects": [
      {"name": "FallbackAdsManager", "components": [{"type": "FallbackAdsManager", "_androidGameId": "game-2"}]},
      {"name": "Marker"}]})");
    run = std::make_unique<AdsRun>(content.dir(), std::move(o));
    run->engine().loadSceneNow("Offers");
    ASSERT_TRUE(keptInstance<FallbackAdsManager>(run->engine()));
  }
  // Fetched on each call, since every boot makes a new engine with its own wrapper.
  FallbackAdsManager& fallback() { return *keptInstance<FallbackAdsManager>(run->engine()); }
  // Searches the whole log of the run, so a line written before the call satisfies it as well.
  bool untilLogged(const std::string& line, int maxFrames = 600) {
    return run->until([&] { return run->log().contains(line); }, maxFrames);
  }
  // Suits only a boot where both formats are in use and both load; otherwise the wait runs out and
  // fails.
  void untilPreloaded() {
    ASSERT_TRUE(run->until(
        [&] { return run->second->isLoaded("Interstitial_Android") && run->second->isLoaded("Rewarded_Android"); }));
  }
  // The popup exists from the start but is inactive, and find passes over inactive objects, so a
  // null result means closed.
  bool popupOpen() { return run->engine().find("NotAvailable") != nullptr; }
  float timeScale() { return run->engine().time().timeScale; }

  // Outlives the run, because members are destroyed in reverse order of declaration.
  crtest::TempContent content;
  std::unique_ptr<AdsRun> run;
};

}  // namespace

TEST_F(FallbackAdsManagerTest, InitialisesOnceThenPreloadsTheUsedFormatsInOrderAndALaterWrapperRemovesItself) {
  struct Case {
    std::string fields;
    std::vector<std::string> calls;
  };
  // The order within each list matters: privacy comes before initialisation, and the loads follow
  // it. The second case turns off test mode, the banner and the rewarded ad, which leaves three
  // calls of the five.
  const Case cases[] = {
      // No consent answer in this fixture: every request is non-personalised.
      {"",
       {"privacy child-directed under-age non-personalised", "initialize game-1 test",
        "banner load Banner_Android non-personalised", "load Interstitial_Android non-personalised",
        "load Rewarded_Android non-personalised"}},
      {R"(, "_testMode": false, "BannerUsed": false, "RewardedAdUsed": false)",
       {"privacy child-directed under-age non-personalised", "initialize game-1",
        "load Interstitial_Android non-personalised"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    run.reset();
    boot(c.fields);
    ASSERT_TRUE(untilLogged("Orbit Ads initialization complete."));
    // Gives the loads time to answer and any extra request time to appear, as the comparison below
    // covers the whole list.
    run->step(30);
    EXPECT_EQ(run->second->calls(), c.calls);
    EXPECT_EQ(fallback()._gameId, "game-1");
    // Only the case with all five calls includes the banner load.
    EXPECT_EQ(run->log().contains("Banner loaded"), c.calls.size() == 5);
    EXPECT_TRUE(run->log().contains("Ad Loaded: Interstitial_Android"));
  }
  EXPECT_TRUE(run->second->overlay().banners.empty()) << "the preloaded banner is not shown by the game";

  // Continues with the run of the last case, whose wrapper must still be the kept one after the
  // scene change.
  Ref<FallbackAdsManager> first = keptInstance<FallbackAdsManager>(run->engine());
  run->engine().loadScene("Other");
  run->step(3);
  ASSERT_NE(run->engine().find("Marker"), nullptr);
  EXPECT_EQ(keptInstance<FallbackAdsManager>(run->engine()), first.get());
  EXPECT_EQ(shelltest::countRootsNamed(run->engine(), "FallbackAdsManager"), 1);
  // The later wrapper names game-2 but never reaches initialisation, so the count stays at one.
  EXPECT_EQ(run->secondCalls("initialize"), 1);
  EXPECT_TRUE(run->second->isInitialized());
}

TEST_F(FallbackAdsManagerTest, AFailedOrUnsupportedNetworkIsNotRetriedAndShowsStillReachIt) {
  struct Case {
    const char* name;
    bool supported;
    int initializeCalls;
    const char* line;
  };
  const Case cases[] = {
      {"fails", true, 1, "Orbit Ads Initialization Failed: INTERNAL_ERROR - Initialization failed."},
      {"unsupported", false, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.reset();
    AdsRunOptions o;
    o.second.supported = c.supported;
    // A default failure supplies the code and message expected in the first case's log line.
    if (c.supported) o.second.initFailure = adsdk::SimulatedSecondSettings::InitFailure{};
    boot("", o);
    // Leaves room for a retry, which would raise the initialise count or log the failure twice.
    run->step(60);
    EXPECT_EQ(run->secondCalls("initialize"), c.initializeCalls);
    if (c.line) {
      EXPECT_EQ(run->log().count(c.line), 1);
    }
    EXPECT_FALSE(run->log().contains("Orbit Ads initialization complete."));
    // The prefix must match from the start of the call, so this counts interstitial and rewarded
    // loads but not "banner load".
    EXPECT_EQ(run->secondCalls("load"), 0);
    fallback().ShowInterstitial();
    ASSERT_TRUE(
        untilLogged("Error showing Ad Unit Interstitial_Android: NOT_INITIALIZED - The network is not initialized."));
    // A failed interstitial show opens the offer's popup too, although no reward was at stake.
    EXPECT_TRUE(popupOpen());
    EXPECT_EQ(timeScale(), 1.0f);
  }
}

TEST_F(FallbackAdsManagerTest, AnInterstitialHoldsGameTimeFromShowStartToCompletionAndLoadsAgainAtShowStart) {
  boot();
  untilPreloaded();
  fallback().ShowInterstitial();
  // The show call returns before the network reports a start, and only that report stops game
  // time.
  EXPECT_EQ(timeScale(), 1.0f) << "the show has not started yet";
  ASSERT_TRUE(untilLogged("Ad Loaded: Interstitial_Android") && run->untilCard());
  EXPECT_EQ(timeScale(), 0.0f);
  // One load is the preload and the other is made when the show starts, not when it closes.
  EXPECT_EQ(run->secondCalls("load Interstitial_Android"), 2) << "the next one loads as this one starts";
  const double gameTime = run->engine().time().time;
  // Real seconds are used because game seconds do not advance while the time scale is zero.
  run->runner->runRealSeconds(3);
  EXPECT_EQ(run->engine().time().time, gameTime) << "game time stands still under the ad";
  EXPECT_EQ(timeScale(), 0.0f);
  ASSERT_TRUE(run->closeCard());
  ASSERT_TRUE(run->until([&] { return !run->card(); }));
  EXPECT_EQ(timeScale(), 1.0f);
  // Steps on after the close to prove that game time moves again, not just that the scale was
  // restored.
  run->step(10);
  EXPECT_GT(run->engine().time().time, gameTime);
  EXPECT_FALSE(popupOpen()) << "an interstitial has no reward to report";
  EXPECT_FALSE(run->log().contains("Orbit Ads Ad Completed"));
}

TEST_F(FallbackAdsManagerTest, OnlyARewardedVideoWatchedToTheEndReachesTheOpenOffer) {
  struct Case {
    const char* name;
    adsdk::sim::RewardOutcome outcome;
    double watchSeconds;
    bool rewarded;
  };
  // Each of the two failing cases changes one thing from the first: closing at 2.0 s instead of
  // 5.2 s, or a full watch that the network does not count as earned.
  const Case cases[] = {
      {"watched", adsdk::sim::RewardOutcome::Earned, 5.2, true},
      {"skipped", adsdk::sim::RewardOutcome::Earned, 2.0, false},
      {"not known", adsdk::sim::RewardOutcome::NotEarned, 5.2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.reset();
    AdsRunOptions o;
    // Scripted before boot, because the wrapper preloads this unit as soon as initialisation ends.
    o.second.adUnits["Rewarded_Android"] = adsdk::SimulatedSecondBehaviour::withOutcome(c.outcome);
    boot("", o);
    untilPreloaded();
    keptInstance<RewardedVideoScript>(run->engine())->videoAdPopUp->setActive(true);  // the offer asked for the video
    fallback().ShowRewardedAd();
    ASSERT_TRUE(run->untilCard());
    EXPECT_EQ(run->card()->kind, adsdk::CardKind::Rewarded);
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_EQ(run->secondCalls("load Rewarded_Android"), 2);
    run->runner->runRealSeconds(c.watchSeconds);
    ASSERT_TRUE(run->closeCard());
    ASSERT_TRUE(run->until([&] { return !run->card(); }));
    run->step(1);
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(run->log().contains("Orbit Ads Ad Completed"), c.rewarded);
    EXPECT_EQ(run->log().contains("Rewarded Video Successfull"), c.rewarded);
    // The reward is stored under the offer button's name. Each run has a fresh in-memory store, so
    // one watched video gives exactly 1.
    EXPECT_EQ(run->store->getInt("VideoBtn0"), c.rewarded ? 1 : 0);
    // Success closes the confirm popup, which find then no longer sees; in the other two cases it
    // is still open.
    EXPECT_EQ(run->engine().find("Confirm") != nullptr, !c.rewarded) << "without the reward the offer stays open";
  }
}

TEST_F(FallbackAdsManagerTest, LoadAndShowFailuresOpenTheNotAvailablePopupAndLeaveTheTimeScale) {
  // The interstitial fails to load at start-up while the offers are open.
  AdsRunOptions o;
  o.second.adUnits["Interstitial_Android"] = adsdk::SimulatedSecondBehaviour::noFill();
  // This unit loads normally and fails only when shown, so the wait for it to load below succeeds.
  o.second.adUnits["Rewarded_Android"] = adsdk::SimulatedSecondBehaviour::failsToShow();
  boot("", o);
  ASSERT_TRUE(untilLogged("Error loading Ad Unit Interstitial_Android: NO_FILL - No fill for this ad unit."));
  EXPECT_TRUE(popupOpen());
  EXPECT_TRUE(run->log().contains("Rewarded Video Failed"));

  // Closed again so that the next check can only pass if the show failure opens it anew.
  run->engine().find("NotAvailable")->setActive(false);
  ASSERT_TRUE(run->until([&] { return run->second->isLoaded("Rewarded_Android"); }));
  // A value other than 1 tells an untouched scale apart from one that was reset to normal.
  run->engine().time().timeScale = 0.5f;
  fallback().ShowRewardedAd();
  ASSERT_TRUE(untilLogged("Error showing Ad Unit Rewarded_Android: VIDEO_PLAYER_ERROR - The video could not be played."));
  EXPECT_TRUE(popupOpen());
  EXPECT_EQ(timeScale(), 0.5f) << "a show that never started changes no time scale";

  // With no offer component alive the failures are dropped.
  run->engine().destroy(&keptInstance<RewardedVideoScript>(run->engine())->object());
  run->engine().find("NotAvailable")->setActive(false);
  // Lets the destruction take effect before the next failure is reported.
  run->step(1);
  // This unit never filled, so the show is refused as not ready. The wrapper still logs the error,
  // but no offer is left to open the popup.
  fallback().ShowInterstitial();
  ASSERT_TRUE(
      untilLogged("Error showing Ad Unit Interstitial_Android: NOT_READY - The ad unit Interstitial_Android "
                  "is not ready."));
  EXPECT_FALSE(popupOpen());
}
