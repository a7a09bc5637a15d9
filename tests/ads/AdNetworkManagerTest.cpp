// The ad manager's inside on the scripted simulated networks: initialisation
// after a late connection, the order of the first loads, each format's failed
// load, interstitial rotation, restarts and the fall-back, rewarded outcomes,
// rewarded interstitials, the manager's app-open ad against the wall clock,
// native ads handed over to the frame update, and network callbacks raised on
// another thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "ads/AdsTestSupport.h"
#include "ads/FallbackAdsManager.h"
#include "ads/MobAdsNetwork.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/core/Persistent.h"

using namespace cr;
using namespace adstest;

namespace {

// Fixture that writes a one-scene content folder, boots an engine on it with simulated networks
// and finds the manager through the engine. A test calls boot(), may then queue behaviours, and
// calls untilInitialised() to let the first loads happen. `run` is declared after `content`, so
// the engine is destroyed before the content it was booted from.
class AdNetworkManagerTest : public shelltest::ShellTest {
 protected:
  // The menu fixture: the manager (with `fields` added), the fallback network
  // and a native-ad canvas that starts disabled.
  void writeMenu(const std::string& fields) {
    content.write("scenes/build.json", R"({"scenes": ["Menu"]})");
    // `fields` is pasted straight after the last property of the MobAdsNetwork component, so it
    // must be empty or start with a comma, as in `, "InterstitialIds": ["unit/i0"]`.
    content.write("scenes/Menu.json", R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "orthographicSize": 7.68, "aspect": 0.6666667}]},
      {"name": "MobAdsNetwork", "components": [{"type": "MobAdsNetwork", "PackageName": "test.app",
        "BannerID": "unit/banner", "customBannerUsed": false,
        "nativeAdCanvas": "NativeCanvas", "adNativePanel": "NativeCanvas/Panel",
        "adIcon": "NativeCanvas/Panel/Icon", "adChoices": "NativeCanvas/Panel/AdChoices",
        "adHeadline": "NativeCanvas/Panel/Headline", "adAdvertiser": "NativeCanvas/Panel/Advertiser",
        "adCallToAction": "NativeCanvas/Panel/CallToAction")" +
                                          fields + R"(}]},
      {"name": "FallbackAdsManager", "components": [{"type": "FallbackAdsManager", "_androidGameId": "game-1"}]},
      {"name": "NativeCanvas",
       "components": [{"type": "NAScript"}, {"type": "Canvas", "enabled": false, "sortingLayer": "Canvas"},
                      {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 1}],
       "children": [{"name": "Panel", "position": [0, -700, 0], "components": [{"type": "Image", "size": [600, 220]}],
         "children": [
           {"name": "Icon", "position": [-200, 0, 0], "components": [{"type": "RawImage", "size": [150, 150]}]},
           {"name": "AdChoices", "position": [260, 80, 0], "components": [{"type": "RawImage", "size": [36, 36]}]},
           {"name": "Headline", "position": [80, 50, 0], "components": [{"type": "Text", "size": [360, 60]}]},
           {"name": "Advertiser", "position": [80, 0, 0], "components": [{"type": "Text", "size": [360, 40]}]},
           {"name": "CallToAction", "position": [80, -60, 0], "components": [{"type": "Text", "size": [240, 70]}]}]}]}]})");
  }

  // Returns with the scene loaded but the manager not yet initialised, which leaves room to queue
  // behaviours for the first loads. A failed assertion ends only this helper and not the calling
  // test, as GoogleTest's fatal assertions return from the function they stand in.
  void boot(const std::string& fields = "", AdsRunOptions o = {}) {
    writeMenu(fields);
    run = std::make_unique<AdsRun>(content.dir(), std::move(o));
    run->engine().loadSceneNow("Menu");
    ASSERT_TRUE(keptInstance<MobAdsNetwork>(run->engine()));
  }
  MobAdsNetwork& ads() { return *keptInstance<MobAdsNetwork>(run->engine()); }
  void untilInitialised() {
    ASSERT_TRUE(run->until([&] { return ads().initialized; }, 120));
  }
  // Lines logged before the call count as well. To wait for a repeat of the same line, pass the
  // total expected so far, not 1.
  bool untilLogged(const std::string& line, int count = 1, int maxFrames = 600) {
    return run->until([&] { return run->log().count(line) >= count; }, maxFrames);
  }
  std::vector<std::string> interstitialsCreated() { return callsMatching(run->primary->calls(), "create interstitial "); }

  crtest::TempContent content;
  std::unique_ptr<AdsRun> run;
};

// "create interstitial <unit>" for each unit in turn.
std::vector<std::string> creates(std::initializer_list<const char*> units) {
  std::vector<std::string> out;
  for (const char* u : units) out.push_back(std::string("create interstitial ") + u);
  return out;
}

}  // namespace

// Starts without a connection, makes a request, then connects and follows the manager through
// initialisation, the order of its first loads and the banner on screen.
TEST_F(AdNetworkManagerTest, StartOfflineThenConnectInitialisesWithin5sLoadsEveryFormatInOrderAndShowsTheBanner) {
  AdsRunOptions o;
  o.reach = net::Reachability::NotReachable;
  boot(R"(, "InterstitialIds": ["unit/i0"])", o);
  ads().ShowBanner();
  run->runner->runRealSeconds(3.2);
  EXPECT_EQ(run->primaryCalls("initialize"), 0);
  run->connectivity->set(net::Reachability::ViaCarrierData);
  const double connected = run->engine().time().unscaledTime;
  // The limit of 5 * 60 + 1 = 301 frames is a backstop one frame over five seconds at 60 frames a
  // second; the next check measures the time itself, with 1e-6 s for rounding.
  ASSERT_TRUE(run->until([&] { return run->primaryCalls("initialize") == 1; }, 5 * 60 + 1));
  EXPECT_LE(run->engine().time().unscaledTime - connected, 5.0 + 1e-6);
  untilInitialised();

  // Requests made after initialisation are child-directed.
  const adsdk::RequestConfiguration& config = run->primary->requestConfiguration();
  EXPECT_EQ(config.tagForChildDirectedTreatment, adsdk::ChildDirectedTreatment::Yes);
  EXPECT_EQ(config.tagForUnderAgeOfConsent, adsdk::UnderAgeOfConsent::Yes);
  EXPECT_EQ(config.maxAdContentRating, adsdk::MaxAdContentRating::G);
  EXPECT_TRUE(run->primary->appPauseOnBackground());

  // Rewarded interstitial and app-open ads come from a load call with a callback and have no
  // create call, so their loads stand for them in the order.
  std::vector<std::string> made;
  for (auto& c : run->primary->calls())
    if (c.rfind("create ", 0) == 0 || c.rfind("load rewarded interstitial", 0) == 0 || c.rfind("load app open", 0) == 0)
      made.push_back(c);
  // The fixture names only the banner and interstitial units; the other four ids are what the
  // manager uses when content sets none. The whole vector is compared, so an extra, missing or
  // moved request fails.
  const std::vector<std::string> expected = {
      "create banner unit/banner 320x50 top",
      "create interstitial unit/i0",
      "create rewarded ca-app-pub-3940256099942544/5224354917",
      "load rewarded interstitial ca-app-pub-3940256099942544/5354046379 extras=npa:1",
      "load app open ca-app-pub-3940256099942544/3419835294 portrait extras=npa:1",
      "create native loader ca-app-pub-3940256099942544/2247696110"};
  EXPECT_EQ(made, expected);
  EXPECT_EQ(run->primaryCalls("load banner unit/banner keywords"), 0) << "every request is empty";

  ASSERT_TRUE(untilLogged("HandleAdLoaded event received"));
  run->step(1);
  ASSERT_EQ(run->primary->overlay().banners.size(), 1u);
  EXPECT_EQ(run->primary->overlay().banners[0].adUnitId, "unit/banner");
}

// With no format able to fill, checks that a format's failure is first reported to the engine's
// listeners and then logged, with nothing in between.
TEST_F(AdNetworkManagerTest, EveryFormatsFailedLoadIsReportedThenLoggedWithItsOwnLine) {
  AdsRunOptions o;
  for (adsdk::AdFormat f : {adsdk::AdFormat::Banner, adsdk::AdFormat::Interstitial, adsdk::AdFormat::Rewarded,
                            adsdk::AdFormat::RewardedInterstitial, adsdk::AdFormat::AppOpen, adsdk::AdFormat::Native})
    o.primary.formats[f] = adsdk::SimulatedPrimaryBehaviour::noFill();
  boot(R"(, "InterstitialIds": ["unit/i0"])", o);
  std::vector<std::string> seen;  // reports and log lines, in the order they came
  run->engine().addReportListener([&](const std::string& kind, const std::string& text) {
    if (kind == "ad") seen.push_back(text);
  });
  // Both listeners append to one vector, so neighbouring entries show which came first; they are
  // added before initialisation so that the first loads are caught.
  run->engine().log().addListener([&](const LogLine& l) { seen.push_back(l.text); });
  untilInitialised();
  ASSERT_TRUE(untilLogged("Rewarded Interstitial Ad Not Loaded"));
  run->step(2);

  const std::string noFill = "Code: 3, Domain: primary.simulated, Message: No fill.";
  const struct {
    const char* report;
    std::string line;
  } rows[] = {
      {"event banner failed to load", "HandleFailedToReceiveAd event received with message: " + noFill},
      {"event interstitial failed to load", "HandleInterstitialFailedToLoad event received with message: " + noFill},
      {"event rewarded interstitial failed to load", "Rewarded Interstitial Ad Not Loaded"},
      {"event app open failed to load", "Failed to load the ad. (reason: No fill.)"},
      {"event native failed to load", "Native ad failed to load: " + noFill},
  };
  for (const auto& row : rows) {
    auto at = std::find(seen.begin(), seen.end(), row.report);
    ASSERT_NE(at, seen.end()) << row.report;
    ASSERT_NE(at + 1, seen.end()) << row.report;
    EXPECT_EQ(*(at + 1), row.line) << "logged right after its report";
  }
}

// Walks the rotation through one failure and one success. unit/i0 fails and moves the counter to
// 1, the next request loads unit/i1, its load puts the counter back to 0, and so the load after
// the close is for unit/i0 again.
TEST_F(AdNetworkManagerTest, AFailedFirstUnitSendsTheNextRequestToTheSecondAndAShownAdSendsTheLoadBackToTheFirst) {
  AdsRunOptions o;
  o.primary.defaults = adsdk::SimulatedPrimaryBehaviour::fill();
  boot(R"(, "InterstitialIds": ["unit/i0", "unit/i1", "unit/i2"])", o);
  // A queued behaviour is used for one load of that unit, then the defaults apply; it has to be
  // queued before initialisation starts the first load.
  run->primary->queueBehaviour("unit/i0", adsdk::SimulatedPrimaryBehaviour::noFill());
  untilInitialised();
  ASSERT_TRUE(untilLogged(
      "HandleInterstitialFailedToLoad event received with message: Code: 3, Domain: primary.simulated, Message: No fill."));
  EXPECT_EQ(ads().interstitialCounter, 1);
  run->step(30);
  EXPECT_EQ(interstitialsCreated(), creates({"unit/i0"})) << "a failure starts no load by itself";

  ads().ShowInterstitial();  // nothing loaded: the next unit loads and the fallback is asked
  EXPECT_EQ(interstitialsCreated(), creates({"unit/i0", "unit/i1"}));
  EXPECT_EQ(run->secondCalls("show Interstitial_Android"), 1);
  ASSERT_TRUE(untilLogged("HandleInterstitialLoaded event received"));
  EXPECT_EQ(ads().interstitialCounter, 0);
  run->closeCard();  // the fallback's card, if it came up
  run->step(5);

  ads().ShowInterstitial();
  ASSERT_TRUE(run->untilCard());
  EXPECT_EQ(run->card()->kind, adsdk::CardKind::Interstitial);
  EXPECT_EQ(run->card()->adUnitId, "unit/i1");
  EXPECT_EQ(run->secondCalls("show Interstitial_Android"), 1) << "a loaded primary ad is not handed on";
  EXPECT_TRUE(untilLogged("HandleInterstitialOpened event received"));
  ASSERT_TRUE(run->closeCard());
  ASSERT_TRUE(untilLogged("HandleInterstitialClosed event received"));
  EXPECT_EQ(interstitialsCreated(), creates({"unit/i0", "unit/i1", "unit/i0"}));
}

// Each failure is followed by a request, which loads the unit the counter points at. Two units
// that both fail give i0, i1, i0. Of four units the last is not reached: after i0, i1 and i2 the
// counter returns to 0 and i0 is loaded again.
TEST_F(AdNetworkManagerTest, FailuresMoveTheRotationDownAtMostThreePlacesThenBackToTheFirst) {
  struct Case {
    const char* ids;
    std::vector<const char*> failing;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {R"(["unit/i0", "unit/i1"])", {"unit/i0", "unit/i1"}, creates({"unit/i0", "unit/i1", "unit/i0"})},
      {R"(["unit/i0", "unit/i1", "unit/i2", "unit/i3"])",
       {"unit/i0", "unit/i1", "unit/i2"},
       creates({"unit/i0", "unit/i1", "unit/i2", "unit/i0"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ids);
    run.reset();
    boot(std::string(R"(, "InterstitialIds": )") + c.ids);
    for (const char* unit : c.failing) run->primary->queueBehaviour(unit, adsdk::SimulatedPrimaryBehaviour::noFill());
    untilInitialised();
    for (size_t i = 0; i < c.failing.size(); ++i) {
      // All failures log the same text, so round i waits for i + 1 of them in total; the third
      // round waits for 3.
      ASSERT_TRUE(
          untilLogged("HandleInterstitialFailedToLoad event received with message: Code: 3, Domain: primary.simulated, "
                      "Message: No fill.",
                      static_cast<int>(i) + 1));
      ads().ShowInterstitial();
      run->step(1);
      // The fallback's card may or may not be up; closing it keeps the next round clear, so the
      // result is not checked.
      run->closeCard();
    }
    EXPECT_EQ(interstitialsCreated(), c.expected);
    EXPECT_EQ(ads().interstitialCounter, 0);
  }
}

// Brings the manager into the state of a load under way, then makes one more request. Online the
// pending ad is destroyed, created and loaded again for the same unit; offline the primary network
// is left alone. The fallback is asked both times.
TEST_F(AdNetworkManagerTest, ARequestWhileTheInterstitialLoadsRestartsItOnlineAndAlwaysAsksTheFallback) {
  for (bool online : {true, false}) {
    SCOPED_TRACE(online);
    run.reset();
    AdsRunOptions o;
    o.primary.adUnits["unit/i1"] = adsdk::SimulatedPrimaryBehaviour::fill({1, 30.0});
    boot(R"(, "InterstitialIds": ["unit/i0", "unit/i1"])", o);
    run->primary->queueBehaviour("unit/i0", adsdk::SimulatedPrimaryBehaviour::noFill());
    untilInitialised();
    ASSERT_TRUE(untilLogged(
        "HandleInterstitialFailedToLoad event received with message: Code: 3, Domain: primary.simulated, Message: No fill."));
    ads().ShowInterstitial();  // starts the slow second unit
    run->step(5);
    run->closeCard();
    run->step(5);
    // Drops the calls of the set-up, so the exact comparisons below see only what the second
    // request causes.
    run->primary->clearCalls();
    run->second->clearCalls();
    // The connection goes only after the slow load has begun; earlier, the request for unit/i1
    // would itself be made offline, which is a different case.
    if (!online) run->connectivity->set(net::Reachability::NotReachable);

    ads().ShowInterstitial();
    const std::vector<std::string> restart = {"destroy interstitial unit/i1", "create interstitial unit/i1",
                                              "load interstitial unit/i1 extras=npa:1"};
    EXPECT_EQ(run->primary->calls(), online ? restart : std::vector<std::string>{});
    EXPECT_EQ(run->second->calls(), std::vector<std::string>{"show Interstitial_Android non-personalised"});
  }
}

// boot() passes no InterstitialIds, so there is no unit to load. The three calls leave the primary
// network untouched, with an index given or not, and only ShowInterstitial() reaches the fallback,
// hence one show call.
TEST_F(AdNetworkManagerTest, WithNoInterstitialUnitNothingIsLoadedAndEveryRequestGoesToTheFallback) {
  boot();
  untilInitialised();
  run->step(30);
  EXPECT_EQ(run->primaryCalls("create interstitial"), 0);
  ads().ShowInterstitial();
  ads().LoadInterstitial();
  ads().LoadInterstitial(2);
  EXPECT_EQ(run->primaryCalls("create interstitial"), 0);
  EXPECT_EQ(run->secondCalls("show Interstitial_Android"), 1);
}

// The actions of the latest request run by the outcome of the shown ad: the
// reward earned, closed without it, or a failure to show; a close reloads.
TEST_F(AdNetworkManagerTest, RewardedOutcomesRunOnlyTheLatestActionsAndACloseLoadsTheNextAd) {
  // `success` and `fail` are how often the second request's actions must run, and `card` tells
  // whether an ad comes on screen. Closing early runs neither action, so its row is 0 and 0; only
  // a failure to show runs the fail action.
  struct Case {
    const char* name;
    adsdk::SimulatedPrimaryBehaviour behaviour;
    int success, fail;
    bool card;
  };
  const Case cases[] = {
      {"earned", adsdk::SimulatedPrimaryBehaviour::withOutcome(adsdk::sim::RewardOutcome::Earned), 1, 0, true},
      {"closed early", adsdk::SimulatedPrimaryBehaviour::withOutcome(adsdk::sim::RewardOutcome::NotEarned), 0, 0, true},
      {"fails to show", adsdk::SimulatedPrimaryBehaviour::failsToShow(), 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.reset();
    AdsRunOptions o;
    o.primary.formats[adsdk::AdFormat::Rewarded] = c.behaviour;
    boot("", o);
    untilInitialised();
    // Index 0 counts the actions of the first request, which the second replaces; index 1 counts
    // those of the second.
    int success[2] = {0, 0}, fail[2] = {0, 0};
    // Before the ad has loaded: the fallback is asked and the ad is loaded afresh.
    ads().ShowRewardedAd([&] { ++success[0]; }, [&] { ++fail[0]; });
    EXPECT_TRUE(run->log().contains("Rewarded ad is not ready yet"));
    EXPECT_EQ(run->secondCalls("show Rewarded_Android"), 1);
    // One ad from initialisation and one from the request just made.
    EXPECT_EQ(run->primaryCalls("create rewarded"), 2);
    ASSERT_TRUE(untilLogged("RewardedAdLoaded event received"));
    run->closeCard();  // the fallback's video, if it came up
    run->step(5);

    ads().ShowRewardedAd([&] { ++success[1]; },
                         [&] {
                           ++fail[1];
                           run->log().log("fail action ran");
                         });
    if (c.card) {
      ASSERT_TRUE(run->untilCard());
      EXPECT_EQ(run->card()->kind, adsdk::CardKind::Rewarded);
      EXPECT_TRUE(run->log().contains("RewardedAdOpening event received"));
      run->runner->runRealSeconds(5.2);
      ASSERT_TRUE(run->closeCard());
      ASSERT_TRUE(untilLogged("RewardedAdClosed event received"));
      EXPECT_EQ(run->primaryCalls("create rewarded"), 3) << "a new ad after the close";
    } else {
      ASSERT_TRUE(untilLogged("RewardedAdFailedToShow event received with message: The ad failed to show."));
      const auto& lines = run->log().lines();
      auto at = [&](const std::string& t) {
        return std::find_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == t; });
      };
      // Compares positions in the log: the fail action has to run before the manager logs the
      // failure. If the action's line were missing, find_if would give the end and the check would
      // fail.
      EXPECT_LT(at("fail action ran"), at("RewardedAdFailedToShow event received with message: The ad failed to show."));
    }
    // Gives a late or doubled action ten frames to show up before the counts are checked.
    run->step(10);
    EXPECT_EQ(success[0] + fail[0], 0) << "replaced actions never run";
    EXPECT_EQ(success[1], c.success);
    EXPECT_EQ(fail[1], c.fail);
  }
}

// Turns the first load off through content, so each load here follows a request or a dismissal.
// The first request finds no ad and starts a load that fails, the second starts one that fills,
// and the third shows it.
TEST_F(AdNetworkManagerTest, RewardedInterstitialLoadsShowsLogsItsRewardAndReloadsAfterTheDismissal) {
  boot(R"(, "rewardedInterstitialUsed": false)");
  untilInitialised();
  EXPECT_EQ(run->primaryCalls("load rewarded interstitial"), 0);
  run->primary->queueBehaviour("ca-app-pub-3940256099942544/5354046379", adsdk::SimulatedPrimaryBehaviour::noFill());
  ads().ShowRewardedInterstitialAd();
  EXPECT_TRUE(run->log().contains("Rewarded Interstitial ad is not ready yet"));
  ASSERT_TRUE(untilLogged("Rewarded Interstitial Ad Not Loaded"));
  EXPECT_FALSE(ads().rewardedInterstitialAd);

  ads().ShowRewardedInterstitialAd();  // asks again, and this one fills
  ASSERT_TRUE(run->until([&] { return ads().rewardedInterstitialAd != nullptr; }));
  ads().ShowRewardedInterstitialAd();
  ASSERT_TRUE(run->untilCard());
  EXPECT_EQ(run->card()->kind, adsdk::CardKind::RewardedInterstitial);
  EXPECT_TRUE(untilLogged("Rewarded interstitial ad has presented."));
  EXPECT_TRUE(untilLogged("Rewarded interstitial ad has received a paid event."));
  run->runner->runRealSeconds(5.2);
  EXPECT_EQ(run->log().count("Reward Interstitial"), 1);
  const int loads = run->primaryCalls("load rewarded interstitial");
  ASSERT_TRUE(run->closeCard());
  ASSERT_TRUE(untilLogged("Rewarded interstitial ad has dismissed presentation."));
  EXPECT_EQ(run->primaryCalls("load rewarded interstitial"), loads + 1);
  EXPECT_EQ(run->primaryCalls("destroy rewarded interstitial"), 1);
}

// Moves the wall clock by hand to test the age limit on both sides of four hours: at 3 h 59 min
// the ad is available, and the next ad, aged 4 h, is not. Both the dismissed ad and the expired
// one are destroyed and followed by one new load.
TEST_F(AdNetworkManagerTest, AppOpenAdIsShownOnlyUnder4HoursOnceAtATimeAndReloadsAfterDismissalOrExpiry) {
  boot();
  untilInitialised();
  ASSERT_TRUE(run->until([&] { return ads().OpenAppAd != nullptr; }));
  const int loads = run->primaryCalls("load app open");

  run->clock->advance(std::chrono::hours(3) + std::chrono::minutes(59));
  EXPECT_TRUE(ads().IsAdAvailable());
  ads().ShowAppOpenAd();
  ASSERT_TRUE(untilLogged("Displayed app open ad"));
  EXPECT_TRUE(ads().isShowingAd);
  EXPECT_TRUE(untilLogged("Recorded ad impression"));
  ads().ShowAppOpenAd();  // already on screen
  EXPECT_EQ(run->primaryCalls("show app open"), 1);
  ASSERT_TRUE(run->closeCard());
  ASSERT_TRUE(untilLogged("Closed app open ad"));
  EXPECT_FALSE(ads().isShowingAd);
  EXPECT_EQ(run->primaryCalls("load app open"), loads + 1);

  // A fresh ad has to be there first, or IsAdAvailable() would be false for want of an ad and not
  // for its age.
  ASSERT_TRUE(run->until([&] { return ads().OpenAppAd != nullptr; }));
  run->clock->advance(std::chrono::hours(4));
  EXPECT_FALSE(ads().IsAdAvailable());
  ads().ShowAppOpenAd();
  EXPECT_EQ(run->primaryCalls("show app open"), 1);
  bool error = false;
  for (auto& l : run->log().lines())
    error = error || (l.level == LogLevel::Error && l.text == "App open ad is not ready yet.");
  EXPECT_TRUE(error);
  // Counted from `loads`: one load after the dismissal and one after the refused show.
  EXPECT_EQ(run->primaryCalls("load app open"), loads + 2);
  EXPECT_EQ(run->primaryCalls("destroy app open"), 2) << "the dismissed ad and the expired one";
}

// Checks that only the later of two native ads loaded between frames reaches the views, and that
// those views take taps only while both the canvas and the panel show.
TEST_F(AdNetworkManagerTest, TwoNativeAdsBetweenFramesShowTheLaterOnceAndItsViewsTakeTapsOnlyWhileShown) {
  boot();
  untilInitialised();
  EXPECT_FALSE(ads().adNativePanel->activeSelf()) << "hidden when the manager starts";
  ASSERT_TRUE(run->until([&] { return ads().adNativePanel->activeSelf(); })) << "the first native ad shows it";
  ASSERT_TRUE(ads().nativeLoader);
  run->primary->clearCalls();
  // Two loads with no frame in between. The ad from the start was number 1, so these are 2 and 3,
  // and the headline must be that of 3.
  ads().nativeLoader->loadAd({});
  ads().nativeLoader->loadAd({});
  // The start's ad has already logged this line; waiting for two more proves that both new ads
  // arrived.
  const int before = run->log().count("Native ad loaded.");
  ASSERT_TRUE(run->until([&] { return run->log().count("Native ad loaded.") == before + 2; }));
  EXPECT_FALSE(ads().nativeAdLoaded) << "the frame update has taken it";
  EXPECT_EQ(ads().adHeadline->text, "Test native ad 3");
  EXPECT_EQ(ads().adAdvertiser->text, "Test Advertiser");
  EXPECT_EQ(ads().adCallToAction->text, "Install");
  ASSERT_TRUE(ads().adIcon->texture);
  EXPECT_EQ(ads().adIcon->texture->width, 64);
  EXPECT_EQ(ads().adIcon->texture->rgba, ads().nativeAd->icon().rgba);
  ASSERT_TRUE(ads().adChoices->texture);
  const std::vector<std::string> registered = {"register native icon ca-app-pub-3940256099942544/2247696110",
                                               "register native ad choices ca-app-pub-3940256099942544/2247696110",
                                               "register native headline ca-app-pub-3940256099942544/2247696110",
                                               "register native call to action ca-app-pub-3940256099942544/2247696110",
                                               "register native advertiser ca-app-pub-3940256099942544/2247696110"};
  EXPECT_EQ(callsMatching(run->primary->calls(), "register native"), registered) << "once, for the later ad";
  EXPECT_TRUE(ads().adNativePanel->activeSelf());

  // Where the headline is while its canvas shows.
  ads().ShowNativeAd();
  run->step(1);
  // Takes the headline from its world position to a pixel of the view, then to the device, then to
  // the normalised point that tap() expects.
  const Vec2 px = run->runner->pixelOf(ads().adHeadline->object().position());
  const DeviceLayout& device = run->engine().device();
  const adsdk::ScreenPoint headline = device.normalised(device.viewToDevice(px));  // the network meets the device
  EXPECT_TRUE(run->primary->tap(headline)) << "shown: the ad takes the tap";
  ads().HideNativeAd();
  run->step(1);
  EXPECT_FALSE(ads().nativeAdCanvas->enabled());
  EXPECT_FALSE(run->primary->tap(headline)) << "hidden: the tap is the game's";
  ads().ShowNativeAd();
  ads().adNativePanel->setActive(false);
  run->step(1);
  EXPECT_FALSE(run->primary->tap(headline));
}

// Changed: the request comes again after a wait (the storm test is in AdsNeverTakeTapsTest).
TEST_F(AdNetworkManagerTest, AFailedNativeLoadAsksAgainOnlyWhileOnline) {
  // Online the failure leads to a second loader and a second load after a wait; offline the counts
  // stay at 1.
  for (bool online : {true, false}) {
    SCOPED_TRACE(online);
    run.reset();
    AdsRunOptions o;
    o.primary.formats[adsdk::AdFormat::Native] = adsdk::SimulatedPrimaryBehaviour::noFill({1, 1.0});
    boot("", o);
    untilInitialised();
    // The connection goes after initialisation and before the failure is waited for, so the absent
    // retry is due to being offline at that time.
    if (!online) run->connectivity->set(net::Reachability::NotReachable);
    ASSERT_TRUE(untilLogged("Native ad failed to load: Code: 3, Domain: primary.simulated, Message: No fill."));
    run->runner->runRealSeconds(1.1);
    EXPECT_EQ(run->primaryCalls("create native loader"), online ? 2 : 1);
    EXPECT_EQ(run->primaryCalls("load native"), online ? 2 : 1);
  }
}

namespace {

// The primary network with its initialisation completing on a thread of its
// own, as a real network may; `probe` runs on that thread right after.
class OffThreadInitSdk final : public adsdk::PrimaryAdSdk {
 public:
  std::function<void()> probe;
  adsdk::SimulatedPrimaryAdSdk inner;

  // `onComplete` is captured by copy because the inner network may call back after this method has
  // returned. The inner lambda can capture by reference, as the worker is joined before those
  // objects go.
  void initialize(InitializationCallback onComplete) override {
    inner.initialize([this, onComplete](const adsdk::InitializationStatus& status) {
      std::thread worker([&] {
        onComplete(status);
        if (probe) probe();
      });
      // Holds the calling thread until the worker ends, so the main loop cannot handle the queued
      // callback before the probe has looked, and the probe's plain variables need no lock.
      worker.join();
    });
  }
  // From here on the calls go to the simulated network unchanged; only the completion of
  // initialisation is moved to another thread.
  void setRequestConfiguration(const adsdk::RequestConfiguration& c) override { inner.setRequestConfiguration(c); }
  const adsdk::RequestConfiguration& requestConfiguration() const override { return inner.requestConfiguration(); }
  void setAppPauseOnBackground(bool pause) override { inner.setAppPauseOnBackground(pause); }
  std::unique_ptr<adsdk::BannerView> createBannerView(const std::string& id, adsdk::AdSize size,
                                                      adsdk::AdPosition position) override {
    return inner.createBannerView(id, size, position);
  }
  std::unique_ptr<adsdk::InterstitialAd> createInterstitialAd(const std::string& id) override {
    return inner.createInterstitialAd(id);
  }
  std::unique_ptr<adsdk::RewardedAd> createRewardedAd(const std::string& id) override { return inner.createRewardedAd(id); }
  void loadRewardedInterstitialAd(const std::string& id, const adsdk::AdRequest& r,
                                  RewardedInterstitialLoadCallback cb) override {
    inner.loadRewardedInterstitialAd(id, r, std::move(cb));
  }
  void loadAppOpenAd(const std::string& id, adsdk::ScreenOrientation o, const adsdk::AdRequest& r,
                     AppOpenLoadCallback cb) override {
    inner.loadAppOpenAd(id, o, r, std::move(cb));
  }
  std::unique_ptr<adsdk::NativeAdLoader> createNativeAdLoader(const std::string& id) override {
    return inner.createNativeAdLoader(id);
  }
  void pump(double dt) override { inner.pump(dt); }
  adsdk::AdOverlay overlay() const override { return inner.overlay(); }
  bool tap(adsdk::ScreenPoint p) override { return inner.tap(p); }
};

}  // namespace

// Compares the manager's state at two moments: on the network's thread just after the callback,
// where it must be unchanged with one task queued, and after the main loop has run, where it is
// initialised and the queue is empty.
TEST_F(AdNetworkManagerTest, ACallbackFromAnotherThreadWaitsForTheMainLoop) {
  writeMenu("");
  EngineServices s;
  auto sdk = std::make_unique<OffThreadInitSdk>();
  OffThreadInitSdk* raw = sdk.get();
  s.primaryAds = std::move(sdk);
  // Starts as true so that the EXPECT_FALSE below fails if the probe did not run.
  bool initialisedOffThread = true;
  size_t waiting = 0;
  MobAdsNetwork* manager = nullptr;  // set before the network's thread starts
  raw->probe = [&] {
    initialisedOffThread = manager->initialized;
    waiting = manager->mainLoop().pending();
  };
  auto h = crtest::boot(content.dir(), std::move(s));
  h->engine().loadSceneNow("Menu");
  manager = keptInstance<MobAdsNetwork>(h->engine());
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(h->runUntil([&] { return manager->initialized; }, 60));
  EXPECT_FALSE(initialisedOffThread) << "nothing of the manager changes on the network's thread";
  EXPECT_EQ(waiting, 1u);
  EXPECT_EQ(manager->mainLoop().pending(), 0u);
  EXPECT_EQ(callsStartingWith(raw->inner.calls(), "create banner"), 1) << "handled in full on the main loop";
}
