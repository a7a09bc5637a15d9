// The simulated primary network, driven the way the game's main loop drives it:
// calls on the main thread, then pump() once per frame at a fixed 1/60 s step.
#include "platform/backends/simulated/SimulatedPrimaryAdSdk.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace cr::adsdk {
namespace {

using sim::Latency;
using sim::RewardOutcome;

// One simulated frame. Sums of this value carry small rounding errors, so time checks below use a
// tolerance or count whole frames.
constexpr double kStep = 1.0 / 60.0;

// Settings with no latency beyond the next frame, so tests count frames exactly.
SimulatedPrimarySettings instantSettings() {
  // Each Latency is {frames, seconds}, so {1, 0} means the answer arrives on the first pump after
  // the call. Tests change single fields afterwards through sdk->settings().
  SimulatedPrimarySettings s;
  s.initLatency = {1, 0};
  s.showLatency = {1, 0};
  s.defaults = SimulatedPrimaryBehaviour::fill();
  s.rewardSeconds = 2.0;
  return s;
}

// Fixture holding the network and a log of events. Handlers added by watchFullScreen() write to
// the log through note(), which uses the pumping flag set by frames() to catch a callback raised
// directly from a call such as show() or tap(). Tests should therefore advance time with frames()
// or pumpSeconds() when note() is in use.
class PrimaryTest : public ::testing::Test {
 protected:
  // Pumps n frames, flagging that callbacks are allowed only meanwhile.
  void frames(int n) {
    // The flag is raised and lowered around each single pump, so it is false again whenever test
    // code runs between frames.
    for (int i = 0; i < n; ++i) {
      pumping = true;
      sdk->pump(kStep);
      pumping = false;
    }
  }
  // Adding 0.5 rounds to the nearest frame, as the cast alone would cut a product just below a
  // whole number. For example 0.1 s gives 6 frames and 0.5 s gives 30.
  void pumpSeconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

  // Records an event, checking it arrives inside pump on the main thread.
  void note(const std::string& what) {
    // These are EXPECTs, so a misplaced event is reported and still recorded, and the later
    // comparison of the log shows where it came.
    EXPECT_TRUE(pumping) << what << " raised outside pump()";
    EXPECT_EQ(std::this_thread::get_id(), mainThread) << what << " raised off the main thread";
    log.push_back(what);
  }

  // Works for an ad type that has these eight events. The handlers capture the fixture, and the
  // codes and amounts go into the text so that one comparison of the log checks order and values
  // together.
  template <class Ad>
  void watchFullScreen(Ad& ad) {
    ad.onAdLoaded.add([this] { note("loaded"); });
    ad.onAdFailedToLoad.add([this](const AdError& e) { note("load failed " + std::to_string(e.code)); });
    ad.onAdOpening.add([this] { note("opening"); });
    ad.onAdFailedToShow.add([this](const AdError& e) { note("show failed " + std::to_string(e.code)); });
    ad.onAdImpression.add([this] { note("impression"); });
    ad.onPaid.add([this](const AdValue& v) { note("paid " + std::to_string(v.value) + " " + v.currencyCode); });
    ad.onAdClicked.add([this] { note("clicked"); });
    ad.onAdClosed.add([this] { note("closed"); });
  }

  // Returns an ad that is ready to show, with its events logged. It pumps one frame, which also
  // delivers whatever else is due on the network, and then clears the log, so callers see only
  // what happens after the load.
  std::unique_ptr<InterstitialAd> loadedInterstitial(const std::string& unit = "inter-1") {
    auto ad = sdk->createInterstitialAd(unit);
    watchFullScreen(*ad);
    ad->loadAd({});
    frames(1);
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_TRUE(ad->isLoaded());
    log.clear();
    return ad;
  }

  // Held by pointer so that a test can rebuild the network with other settings or destroy it
  // halfway.
  std::unique_ptr<SimulatedPrimaryAdSdk> sdk = std::make_unique<SimulatedPrimaryAdSdk>(instantSettings());
  std::vector<std::string> log;
  bool pumping = false;
  // Taken when the fixture is built, on the same thread that runs the test body.
  const std::thread::id mainThread = std::this_thread::get_id();
};

// Positions are fractions of the screen, so the result can go straight to tap(). The rectangle
// {0.2, 0.8, 0.3, 0.1} gives the point (0.35, 0.85).
ScreenPoint centre(const ScreenRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

TEST_F(PrimaryTest, InitialisationCompletesOnALaterPumpOnTheMainThread) {
  // Half a second is 30 steps of 1/60 s, so the one-frame part of this latency is met long before
  // the time part.
  sdk->settings().initLatency = {1, 0.5};
  int completions = 0;
  InitializationStatus status;
  sdk->initialize([&](const InitializationStatus& s) {
    note("initialised");
    ++completions;
    status = s;
  });
  EXPECT_EQ(completions, 0) << "completion must not run inside initialize()";
  // 29 steps make about 0.483 s, and the 30th reaches 0.5 s.
  frames(29);
  EXPECT_EQ(completions, 0) << "0.5 s not reached after 29 frames";
  frames(1);
  ASSERT_EQ(completions, 1);
  ASSERT_EQ(status.adapters.size(), 1u);
  EXPECT_EQ(status.adapters.begin()->second.state, AdapterStatus::State::Ready);

  // A second call gets its own completion.
  sdk->initialize([&](const InitializationStatus&) { ++completions; });
  // Twice the 30 frames needed, so the count of 2 below also shows that neither completion runs
  // again.
  frames(60);
  EXPECT_EQ(completions, 2);
}

// An answer needs both parts of its latency, the frame count and the pumped time, so the later one
// decides. {5, 0.01} has its time after one frame but waits for the fifth, while {1, 0.5} has its
// frame at once but waits for the 30th. {0, 0} still takes one pump, since nothing is answered
// inside the call.
TEST_F(PrimaryTest, LatencyCountsFramesAndPumpedSeconds) {
  struct Case {
    Latency latency;
    int expectedFrame;  // the pump that delivers the answer
  };
  const Case cases[] = {
      {{1, 0.0}, 1}, {{0, 0.0}, 1}, {{3, 0.0}, 3}, {{1, 0.5}, 30}, {{5, 0.01}, 5}, {{1, 1.0}, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("frames " + std::to_string(c.latency.frames) + ", seconds " + std::to_string(c.latency.seconds));
    // Replaces the rule of the case before, as the same network serves the whole table.
    sdk->setBehaviour(AdFormat::Interstitial, SimulatedPrimaryBehaviour::fill(c.latency));
    auto ad = sdk->createInterstitialAd("inter-1");
    int loadedAt = 0;
    // The counter already includes the pump under way when a handler reads it, so an answer on the
    // first pump after the load gives a difference of 1.
    ad->onAdLoaded.add([&] { loadedAt = static_cast<int>(sdk->frame()); });
    // The frame counter keeps running from case to case, so only the distance from this start can
    // be compared.
    const int start = static_cast<int>(sdk->frame());
    ad->loadAd({});
    EXPECT_EQ(loadedAt, 0) << "loaded inside loadAd()";
    // The limit of 120 is twice the longest latency in the table. If no answer comes, loadedAt
    // stays 0 and the comparison below fails instead of the loop hanging.
    for (int i = 0; i < 120 && loadedAt == 0; ++i) frames(1);
    EXPECT_EQ(loadedAt - start, c.expectedFrame);
  }
}

// Loads one ad of a format and reports the load error, if any.
std::optional<AdError> loadOnce(SimulatedPrimaryAdSdk& sdk, AdFormat format, const std::string& unit,
                                std::vector<std::shared_ptr<void>>& keep) {
  // The handlers below refer to these locals, so an object put into keep must not be loaded again
  // after this function returns.
  std::optional<AdError> error;
  bool answered = false;
  auto failed = [&](const AdError& e) {
    error = e;
    answered = true;
  };
  auto loaded = [&] { answered = true; };
  // Four formats create an object first and report through its events. Rewarded interstitial and
  // app open have no object until the load succeeds, so they answer through a callback that gets
  // either the ad or the error.
  switch (format) {
    case AdFormat::Banner: {
      std::shared_ptr<BannerView> b = sdk.createBannerView(unit, AdSize::banner(), AdPosition::Top);
      b->onAdLoaded.add(loaded);
      b->onAdFailedToLoad.add(failed);
      b->loadAd({});
      // Without this the view would be destroyed at the end of the case, before the pump loop, and
      // a destroyed ad gets no answer. The pointer to void lets one list hold the different ad
      // types and still delete each correctly.
      keep.push_back(b);
      break;
    }
    case AdFormat::Interstitial: {
      std::shared_ptr<InterstitialAd> a = sdk.createInterstitialAd(unit);
      a->onAdLoaded.add(loaded);
      a->onAdFailedToLoad.add(failed);
      a->loadAd({});
      keep.push_back(a);
      break;
    }
    case AdFormat::Rewarded: {
      std::shared_ptr<RewardedAd> a = sdk.createRewardedAd(unit);
      a->onAdLoaded.add(loaded);
      a->onAdFailedToLoad.add(failed);
      a->loadAd({});
      keep.push_back(a);
      break;
    }
    case AdFormat::RewardedInterstitial:
      sdk.loadRewardedInterstitialAd(unit, {},
                                     [&](std::unique_ptr<RewardedInterstitialAd> ad, const std::optional<AdError>& e) {
                                       // The two sides differ in just the two valid results: a
                                       // null ad with an error, or an ad without one. The ad
                                       // itself is dropped when this callback returns.
                                       EXPECT_NE(ad == nullptr, !e.has_value()) << "exactly one of ad and error";
                                       error = e;
                                       answered = true;
                                     });
      break;
    case AdFormat::AppOpen:
      sdk.loadAppOpenAd(unit, ScreenOrientation::Portrait, {},
                        [&](std::unique_ptr<AppOpenAd> ad, const std::optional<AdError>& e) {
                          EXPECT_NE(ad == nullptr, !e.has_value()) << "exactly one of ad and error";
                          error = e;
                          answered = true;
                        });
      break;
    case AdFormat::Native: {
      std::shared_ptr<NativeAdLoader> l = sdk.createNativeAdLoader(unit);
      // A native load hands over the ad through the event, while the loader is what has to stay
      // alive until then.
      l->onNativeAdLoaded.add([&](const std::shared_ptr<NativeAd>& ad) {
        EXPECT_NE(ad, nullptr);
        answered = true;
      });
      l->onAdFailedToLoad.add(failed);
      l->loadAd({});
      keep.push_back(l);
      break;
    }
  }
  // Pumps directly because this function stands outside the fixture. The loop stops at the first
  // answer, and ten frames is only the ceiling that turns a missing answer into a failure.
  for (int i = 0; i < 10 && !answered; ++i) sdk.pump(kStep);
  EXPECT_TRUE(answered);
  return error;
}

// Each of the six formats in turn gets no fill while the other five are loaded beside it, so a
// rule that leaks into another format is caught in either direction.
TEST_F(PrimaryTest, FillIsScriptedPerFormat) {
  const AdFormat formats[] = {AdFormat::Banner,  AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial,
                              AdFormat::AppOpen, AdFormat::Native};
  std::vector<std::shared_ptr<void>> keep;
  for (AdFormat empty : formats) {
    SCOPED_TRACE("no fill for format " + std::to_string(static_cast<int>(empty)));
    // Drops the rule of the round before. Otherwise the format emptied last time would still fail
    // and land in the branch that expects a fill.
    sdk->settings().formats.clear();
    sdk->setBehaviour(empty, SimulatedPrimaryBehaviour::noFill());
    for (AdFormat f : formats) {
      const std::optional<AdError> error = loadOnce(*sdk, f, "unit", keep);
      if (f == empty) {
        // An ASSERT, since the next lines read the error and there must be one.
        ASSERT_TRUE(error.has_value()) << "format " << static_cast<int>(f);
        EXPECT_EQ(error->code, load_error::NoFill);
        EXPECT_EQ(error->message, "No fill.");
      } else {
        EXPECT_FALSE(error.has_value()) << "format " << static_cast<int>(f);
      }
    }
  }
}

// The nearest rule wins: a queued one-shot answer, then the rule for the ad unit, then the one for
// the format, then the defaults in the settings. Being offline or passing an empty unit also comes
// back as an ordinary load error.
TEST_F(PrimaryTest, FillRulesResolveOneShotThenUnitThenFormatThenDefault) {
  struct Case {
    const char* name;
    // Sets the rules on a fresh network before the first load of the case.
    std::function<void(SimulatedPrimaryAdSdk&)> script;
    std::string unit;
    std::vector<std::optional<int>> codes;  // error code per successive load, nullopt = filled
  };
  const Case cases[] = {
      {"default fill", [](SimulatedPrimaryAdSdk&) {}, "a", {std::nullopt}},
      {"format no fill",
       [](SimulatedPrimaryAdSdk& s) { s.setBehaviour(AdFormat::Interstitial, SimulatedPrimaryBehaviour::noFill()); },
       "a",
       {load_error::NoFill}},
      {"unit fill beats format no fill",
       [](SimulatedPrimaryAdSdk& s) {
         s.setBehaviour(AdFormat::Interstitial, SimulatedPrimaryBehaviour::noFill());
         s.setBehaviour("a", SimulatedPrimaryBehaviour::fill());
       },
       "a",
       {std::nullopt}},
      {"unit rule leaves other units alone",
       [](SimulatedPrimaryAdSdk& s) { s.setBehaviour("a", SimulatedPrimaryBehaviour::noFill()); },
       "b",
       {std::nullopt}},
      {"one-shot queue used in order, then the rules",
       [](SimulatedPrimaryAdSdk& s) {
         // The unit rule stays in place underneath the queue. Loads one to three use up fill, no
         // fill, fill, and the fourth finds the queue empty and falls back to this no fill.
         s.setBehaviour("a", SimulatedPrimaryBehaviour::noFill());
         s.queueBehaviour("a", SimulatedPrimaryBehaviour::fill());
         s.queueBehaviour("a", SimulatedPrimaryBehaviour::noFill());
         s.queueBehaviour("a", SimulatedPrimaryBehaviour::fill());
       },
       "a",
       {std::nullopt, load_error::NoFill, std::nullopt, load_error::NoFill}},
      {"offline", [](SimulatedPrimaryAdSdk& s) { s.setOnline(false); }, "a", {load_error::NetworkError}},
      {"empty ad unit", [](SimulatedPrimaryAdSdk&) {}, "", {load_error::InvalidRequest}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new network per case keeps rules and leftover queue entries from reaching the next one.
    SimulatedPrimaryAdSdk fresh(instantSettings());
    c.script(fresh);
    std::vector<std::shared_ptr<void>> keep;
    for (const std::optional<int>& expected : c.codes) {
      const std::optional<AdError> error = loadOnce(fresh, AdFormat::Interstitial, c.unit, keep);
      // Once both sides agree on whether there is an error, the expected code can be read below
      // without a further check.
      ASSERT_EQ(error.has_value(), expected.has_value());
      if (error) {
        EXPECT_EQ(error->code, *expected);
      }
    }
  }
}

TEST_F(PrimaryTest, AnErrorHasATextFormForLogs) {
  const AdError e{load_error::NoFill, "primary.simulated", "No fill."};
  // The literal fixes the number behind load_error::NoFill as well as the layout of the text.
  EXPECT_EQ(e.toString(), "Code: 3, Domain: primary.simulated, Message: No fill.");
}

TEST_F(PrimaryTest, InterstitialShowsUntilItsCloseButtonIsTapped) {
  auto ad = loadedInterstitial();
  ad->show();
  EXPECT_FALSE(ad->isLoaded()) << "a shown ad is used up";
  EXPECT_FALSE(sdk->overlay().showingFullScreen()) << "on screen only once the network answers";
  EXPECT_TRUE(log.empty());
  frames(1);
  // The three events come in this order within a single pump.
  EXPECT_EQ(log, (std::vector<std::string>{"opening", "impression", "paid 1000 USD"}));
  // A copy of what is on screen, so the close button's place can still be used after the overlay
  // has changed.
  const AdOverlay shown = sdk->overlay();
  ASSERT_TRUE(shown.card.has_value());
  EXPECT_EQ(shown.card->kind, CardKind::Interstitial);
  EXPECT_EQ(shown.card->adUnitId, "inter-1");
  const ScreenRect close = shown.card->closeButton;
  // The button sits in the top right corner and stays inside the screen, whose width is 1 in these
  // units.
  EXPECT_GT(close.x, 0.5f);
  EXPECT_LT(close.y, 0.2f);
  EXPECT_LE(close.x + close.width, 1.0f);

  // A tap on the card body is taken from the game and does nothing: no click,
  // no address (nothing for a grown-up check to stand behind); the card stays.
  log.clear();
  std::vector<std::string> opened;
  // Set before the tap so that an address, if one were handed out, would be recorded.
  sdk->setAddressOpener([&](const std::string& url) { opened.push_back(url); });
  EXPECT_TRUE(sdk->tap({0.5f, 0.5f}));
  frames(5);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(sdk->overlay().showingFullScreen());

  // A tap on the close button closes it on the next frame; a second tap meanwhile changes nothing.
  log.clear();
  EXPECT_TRUE(sdk->tap(centre(close)));
  EXPECT_TRUE(sdk->tap(centre(close)));
  EXPECT_TRUE(log.empty()) << "no event inside tap()";
  // One frame is enough to close. The other two would bring out a second close event caused by the
  // second tap.
  frames(3);
  EXPECT_EQ(log, std::vector<std::string>{"closed"});
  EXPECT_FALSE(sdk->overlay().showingFullScreen());
  EXPECT_FALSE(sdk->tap({0.5f, 0.5f})) << "with nothing on screen the tap belongs to the game";
}

TEST_F(PrimaryTest, AutoCloseClosesAFullScreenAdAfterItsDelay) {
  sdk->settings().autoClose = {true, 1.0};
  auto ad = loadedInterstitial();
  ad->show();
  frames(1);  // on screen
  // The delay runs from the frame that put the ad on screen, not from show(). 59 steps make about
  // 0.983 s, and the next one completes the second.
  frames(59);
  EXPECT_TRUE(sdk->overlay().showingFullScreen()) << "closed before 1 s";
  frames(1);
  EXPECT_FALSE(sdk->overlay().showingFullScreen());
  EXPECT_EQ(log.back(), "closed");
}

TEST_F(PrimaryTest, ShowIsRefusedWithAReason) {
  auto first = loadedInterstitial("first");
  auto second = loadedInterstitial("second");

  // Both shows are requested before either ad is on screen. They are answered in the order of the
  // calls, so the first opens and the second is turned down in the same pump.
  first->show();
  second->show();
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"opening", "impression", "paid 1000 USD",
                                           "show failed " + std::to_string(show_error::AnotherAdShowing)}));
  EXPECT_TRUE(second->isLoaded()) << "a refused show keeps the ad for later";
  EXPECT_EQ(sdk->overlay().card->adUnitId, "first");

  // Closes the first ad before trying it again, so that the refusal below comes from its reuse and
  // not from a card on screen.
  sdk->tap(centre(sdk->overlay().card->closeButton));
  frames(1);
  log.clear();
  first->show();
  frames(1);
  EXPECT_EQ(log, std::vector<std::string>{"show failed " + std::to_string(show_error::AdReused)});

  auto unloaded = sdk->createInterstitialAd("never-loaded");
  watchFullScreen(*unloaded);
  log.clear();
  unloaded->show();
  frames(1);
  EXPECT_EQ(log, std::vector<std::string>{"show failed " + std::to_string(show_error::AdNotReady)});

  // This unit loads normally and fails only when shown, so the load helper still works for it.
  sdk->setBehaviour("broken", SimulatedPrimaryBehaviour::failsToShow());
  auto broken = loadedInterstitial("broken");
  broken->show();
  frames(1);
  EXPECT_EQ(log, std::vector<std::string>{"show failed " + std::to_string(show_error::InternalError)});
  EXPECT_FALSE(sdk->overlay().showingFullScreen());
  // The second ad was loaded at the start and is still usable after its earlier refusal, so no new
  // load is needed.
  second->show();  // the failed show does not block the next one
  frames(1);
  EXPECT_TRUE(sdk->overlay().showingFullScreen());
}

// The automatic close waits its 1 s after the reward countdown when the ad is watched, giving 2 +
// 1 = 3 s, but counts from the opening when the ad is skipped, giving 1 s. A tap closes at any
// time, and the reward depends on whether the 2 s had passed: a tap at 1.0 s earns nothing, one at
// 2.5 s does.
TEST_F(PrimaryTest, RewardedOutcomes) {
  struct Case {
    const char* name;
    RewardOutcome outcome;
    double tapCloseAt;  // seconds after opening; < 0: auto-close (1 s)
    bool earned;
    double closedAt;  // seconds after opening
  };
  // rewardSeconds is 2.
  const Case cases[] = {
      {"watched to the end", RewardOutcome::Earned, -1, true, 3.0},
      {"watched, nothing granted", RewardOutcome::NotEarned, -1, false, 3.0},
      {"skipped", RewardOutcome::Skipped, -1, false, 1.0},
      {"closed by a tap before the end", RewardOutcome::Earned, 1.0, false, 1.0},
      {"closed by a tap after the end", RewardOutcome::Earned, 2.5, true, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedPrimarySettings s = instantSettings();
    // The timed close is on only for cases without a tap, so that it cannot end the ad before the
    // tap does.
    s.autoClose = {c.tapCloseAt < 0, 1.0};
    s.reward = {"stars", 3};
    s.defaults = SimulatedPrimaryBehaviour::withOutcome(c.outcome);
    sdk = std::make_unique<SimulatedPrimaryAdSdk>(s);
    auto ad = sdk->createRewardedAd("rewarded-1");
    std::vector<Reward> rewards;
    // Negative means not closed yet. The loop below runs until the handler stores a time.
    double closedAt = -1;
    ad->onUserEarnedReward.add([&](const Reward& r) {
      EXPECT_TRUE(sdk->overlay().showingFullScreen()) << "earned while the ad is on screen";
      rewards.push_back(r);
    });
    ad->onAdClosed.add([&] { closedAt = sdk->seconds(); });
    ad->loadAd({});
    frames(1);
    ad->show();
    frames(1);
    ASSERT_TRUE(sdk->overlay().card.has_value());
    EXPECT_EQ(sdk->overlay().card->kind, CardKind::Rewarded);
    EXPECT_NEAR(sdk->overlay().card->countdownSeconds, 2.0, 1e-9);
    const double openedAt = sdk->seconds();
    // 600 frames are 10 s, well beyond the longest case of 3 s.
    for (int i = 0; i < 600 && closedAt < 0; ++i) {
      // The small allowance keeps rounding in the summed steps from delaying the tap by a frame.
      // The card is checked because it is read on the next line.
      if (c.tapCloseAt >= 0 && sdk->seconds() - openedAt >= c.tapCloseAt - 1e-9 && sdk->overlay().card)
        sdk->tap(centre(sdk->overlay().card->closeButton));
      frames(1);
    }
    ASSERT_GE(closedAt, 0) << "never closed";
    // A tap takes one more frame to close than a timed close.
    EXPECT_NEAR(closedAt - openedAt, c.closedAt + (c.tapCloseAt >= 0 ? kStep : 0), kStep / 2);
    ASSERT_EQ(rewards.size(), c.earned ? 1u : 0u);
    if (c.earned) {
      EXPECT_EQ(rewards[0].type, "stars");
      EXPECT_EQ(rewards[0].amount, 3);
    }
  }
}

TEST_F(PrimaryTest, RewardedInterstitialAndAppOpenAreHandedOverLoaded) {
  sdk->settings().autoClose = {true, 0.5};
  std::unique_ptr<RewardedInterstitialAd> ri;
  std::unique_ptr<AppOpenAd> appOpen;
  // The callbacks move the ad out into the test, which then owns it. An ad left in the callback's
  // parameter would be destroyed on return.
  sdk->loadRewardedInterstitialAd(
      "ri-1", {}, [&](std::unique_ptr<RewardedInterstitialAd> ad, const std::optional<AdError>&) { ri = std::move(ad); });
  sdk->loadAppOpenAd("ao-1", ScreenOrientation::Portrait, {},
                     [&](std::unique_ptr<AppOpenAd> ad, const std::optional<AdError>&) { appOpen = std::move(ad); });
  EXPECT_FALSE(ri || appOpen) << "handed over inside the load call";
  frames(1);
  ASSERT_TRUE(ri && appOpen);
  EXPECT_EQ(ri->adUnitId(), "ri-1");

  std::vector<std::string> seen;
  ri->onAdPresented.add([&] { seen.push_back("presented"); });
  ri->onAdDismissed.add([&] { seen.push_back("dismissed"); });
  ri->onAdFailedToPresent.add([&](const AdError& e) { seen.push_back("failed " + std::to_string(e.code)); });
  int rewards = 0;
  // The reward comes through a callback given to show(), not through an event on the ad.
  ri->show([&](const Reward&) { ++rewards; });
  // Long enough for the whole run: one frame to open, 2 s of countdown and 0.5 s until the
  // automatic close.
  pumpSeconds(3.0);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"presented", "dismissed"}));
  ri->show([&](const Reward&) { ++rewards; });
  frames(1);
  EXPECT_EQ(seen.back(), "failed " + std::to_string(show_error::AdReused));

  seen.clear();
  appOpen->onAdPresented.add([&] { seen.push_back("presented"); });
  appOpen->onAdImpression.add([&] { seen.push_back("impression"); });
  appOpen->onPaid.add([&](const AdValue& v) { seen.push_back("paid " + v.currencyCode); });
  appOpen->onAdDismissed.add([&] { seen.push_back("dismissed"); });
  appOpen->show();
  frames(1);
  EXPECT_EQ(sdk->overlay().card->kind, CardKind::AppOpen);
  // An app open ad has no reward countdown, so the 0.5 s delay alone, 30 frames after opening,
  // dismisses it.
  pumpSeconds(0.5);
  EXPECT_EQ(seen, (std::vector<std::string>{"presented", "impression", "paid USD", "dismissed"}));
}

TEST_F(PrimaryTest, BannerShowAndHideState) {
  auto banner = sdk->createBannerView("banner-1", AdSize::banner(), AdPosition::Top);
  int loaded = 0;
  banner->onAdLoaded.add([&] { ++loaded; });
  banner->loadAd({});
  EXPECT_TRUE(sdk->overlay().banners.empty()) << "nothing drawn before the banner loads";
  frames(1);
  ASSERT_EQ(loaded, 1);
  AdOverlay o = sdk->overlay();
  ASSERT_EQ(o.banners.size(), 1u) << "a loaded banner shows itself";
  // Sizes are fractions of a screen 360 wide and 540 high. A 320x50 banner is then about 0.889
  // wide and 0.093 high, which leaves about 0.056 on either side.
  EXPECT_NEAR(o.banners[0].rect.width, 320.0f / 360.0f, 1e-5);
  EXPECT_NEAR(o.banners[0].rect.height, 50.0f / 540.0f, 1e-5);
  EXPECT_NEAR(o.banners[0].rect.x, (1 - 320.0f / 360.0f) / 2, 1e-5) << "centred";
  EXPECT_EQ(o.banners[0].rect.y, 0.0f) << "at the top";
  EXPECT_EQ(o.banners[0].label, "Test Ad 320x50");

  banner->hide();
  EXPECT_TRUE(sdk->overlay().banners.empty());
  // Uses the rectangle copied before hide(), as the overlay no longer lists the banner.
  EXPECT_FALSE(sdk->tap(centre(o.banners[0].rect))) << "a hidden banner takes no tap";
  // Comes back at once with no new load and no frame pumped.
  banner->show();
  EXPECT_EQ(sdk->overlay().banners.size(), 1u);

  // Hidden while loading: stays hidden when it loads.
  auto rect = sdk->createBannerView("rect-1", AdSize::mediumRectangle(), AdPosition::BottomLeft);
  int rectLoaded = 0;
  rect->onAdLoaded.add([&] { ++rectLoaded; });
  rect->loadAd({});
  // Hiding does not cancel the load: the loaded event still arrives, but the count of banners on
  // screen stays at one until show().
  rect->hide();
  frames(1);
  EXPECT_EQ(rectLoaded, 1);
  EXPECT_EQ(sdk->overlay().banners.size(), 1u);
  rect->show();
  o = sdk->overlay();
  ASSERT_EQ(o.banners.size(), 2u);
  EXPECT_EQ(o.banners[1].rect.x, 0.0f);
  EXPECT_NEAR(o.banners[1].rect.y + o.banners[1].rect.height, 1.0f, 1e-5) << "bottom-left corner";

  // Destroyed: gone at once, its pending reload never answers.
  banner->loadAd({});
  banner->destroy();
  frames(2);
  EXPECT_EQ(loaded, 1);
  ASSERT_EQ(sdk->overlay().banners.size(), 1u);
  EXPECT_EQ(sdk->overlay().banners[0].adUnitId, "rect-1");
}

TEST_F(PrimaryTest, ABannerTapHandsItsPageToTheGameAndReportsImpressionAndPaid) {
  auto banner = sdk->createBannerView("banner-1", AdSize::banner(), AdPosition::Top);
  std::vector<std::string> seen;
  banner->onAdImpression.add([&] { seen.push_back("impression"); });
  banner->onPaid.add([&](const AdValue&) { seen.push_back("paid"); });
  banner->onAdClicked.add([&] { seen.push_back("clicked"); });
  banner->onAdOpening.add([&] { seen.push_back("opening"); });
  banner->onAdClosed.add([&] { seen.push_back("closed"); });
  banner->loadAd({});
  // The banner loads on the first frame, and the two extra frames would reveal a repeated
  // impression.
  frames(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"impression", "paid"})) << "one impression per loaded creative";

  // A tap is a click: the landing page goes to the game's opener, nothing is
  // opened by the network itself (no opener given: nothing at all).
  seen.clear();
  EXPECT_TRUE(sdk->tap(centre(sdk->overlay().banners[0].rect))) << "taken, though no opener was given";
  std::vector<std::string> opened;
  sdk->setAddressOpener([&](const std::string& url) { opened.push_back(url); });
  EXPECT_TRUE(sdk->tap(centre(sdk->overlay().banners[0].rect)));
  frames(1);
  // Both taps count as clicks, with or without an opener. Neither raises opening or closed, which
  // are watched above for that reason.
  EXPECT_EQ(seen, (std::vector<std::string>{"clicked", "clicked"}));
  // A single address, from the second tap. The first one had no opener and its page is not kept
  // for later.
  EXPECT_EQ(opened, (std::vector<std::string>{SimulatedPrimaryAdSdk::clickThroughUrl("banner-1")}));
  EXPECT_FALSE(sdk->overlay().showingFullScreen()) << "the page is the browser's, not a card";
}

TEST_F(PrimaryTest, NativeAdAssetsRegistrationAndTaps) {
  auto loader = sdk->createNativeAdLoader("native-1");
  std::vector<std::shared_ptr<NativeAd>> ads;
  loader->onNativeAdLoaded.add([&](const std::shared_ptr<NativeAd>& ad) { ads.push_back(ad); });
  // Two loads are started before a frame is pumped, and both are answered on the same one.
  loader->loadAd({});
  loader->loadAd({});
  frames(1);
  ASSERT_EQ(ads.size(), 2u) << "each load hands over its own ad";
  EXPECT_NE(ads[0]->headline(), ads[1]->headline());

  NativeAd& ad = *ads[1];
  EXPECT_FALSE(ad.advertiser().empty());
  EXPECT_FALSE(ad.callToAction().empty());
  EXPECT_EQ(ad.icon().width, 64);
  // Four bytes for each pixel, red, green, blue and alpha.
  EXPECT_EQ(ad.icon().rgba.size(), 64u * 64u * 4u);
  EXPECT_EQ(ad.adChoicesLogo().rgba.size(),
            static_cast<std::size_t>(ad.adChoicesLogo().width * ad.adChoicesLogo().height * 4));

  int impressions = 0, clicks = 0;
  ad.onAdImpression.add([&] { ++impressions; });
  ad.onAdClicked.add([&] { ++clicks; });
  EXPECT_FALSE(ad.registerIconImage({"icon", nullptr})) << "a view without bounds is refused";
  // Registration takes a function and not a fixed rectangle. It is asked again for later taps, so
  // changing this variable moves or removes the tappable area without registering again.
  std::optional<ScreenRect> ctaBounds = ScreenRect{0.2f, 0.8f, 0.3f, 0.1f};
  EXPECT_TRUE(ad.registerCallToActionText({"cta", [&] { return ctaBounds; }}));
  // Accepted although it has no place at the moment. Only a view without a bounds function is
  // refused, as with the icon above.
  EXPECT_TRUE(ad.registerHeadlineText({"headline", [] { return std::optional<ScreenRect>{}; }}));
  frames(2);
  EXPECT_EQ(impressions, 1);

  // The button covers x from 0.2 to 0.5 and y from 0.8 to 0.9, so this point hits it. The next
  // one, in the upper right, misses and is left to the game.
  EXPECT_TRUE(sdk->tap({0.3f, 0.85f}));
  EXPECT_FALSE(sdk->tap({0.9f, 0.1f}));
  frames(1);
  EXPECT_EQ(clicks, 1);
  ctaBounds.reset();  // the panel was hidden
  EXPECT_FALSE(sdk->tap({0.3f, 0.85f}));
}

// The record holds calls in the order they were made, on the network and on its ads alike. Events
// delivered by the pump in between leave no entry.
TEST_F(PrimaryTest, TheCallRecordListsWhatWasAsked) {
  // An empty completion is allowed, here and in the two load calls below.
  sdk->initialize({});
  sdk->setAppPauseOnBackground(true);
  auto banner = sdk->createBannerView("b", AdSize::banner(), AdPosition::Top);
  banner->loadAd({});
  banner->hide();
  banner->show();
  auto inter = sdk->createInterstitialAd("i");
  inter->loadAd({});
  frames(1);
  inter->show();
  inter->destroy();
  auto rewarded = sdk->createRewardedAd("r");
  // Keywords are added to the entry only when the request has some, as the plain interstitial load
  // shows.
  rewarded->loadAd(AdRequest{{"game"}, {}});
  sdk->loadRewardedInterstitialAd("ri", {}, {});
  sdk->loadAppOpenAd("ao", ScreenOrientation::Portrait, {}, {});
  banner->destroy();
  EXPECT_EQ(sdk->calls(), (std::vector<std::string>{
                              "initialize",
                              "set app pause on background on",
                              "create banner b 320x50 top",
                              "load banner b",
                              "hide banner b",
                              "show banner b",
                              "create interstitial i",
                              "load interstitial i",
                              "show interstitial i",
                              "destroy interstitial i",
                              "create rewarded r",
                              "load rewarded r keywords=game",
                              "load rewarded interstitial ri",
                              "load app open ao portrait",
                              "destroy banner b",
                          }));
  EXPECT_TRUE(sdk->appPauseOnBackground());
  sdk->clearCalls();
  EXPECT_TRUE(sdk->calls().empty());
}

TEST_F(PrimaryTest, NothingIsCalledBackForADestroyedAd) {
  auto inter = sdk->createInterstitialAd("i");
  auto banner = sdk->createBannerView("b", AdSize::banner(), AdPosition::Top);
  int events = 0;
  inter->onAdLoaded.add([&] { ++events; });
  banner->onAdLoaded.add([&] { ++events; });
  inter->loadAd({});
  banner->loadAd({});
  inter.reset();       // released without destroy()
  banner->destroy();   // destroyed, object still held
  banner->loadAd({});  // ignored
  // Well past the single frame both loads would have needed.
  frames(5);
  EXPECT_EQ(events, 0);
  EXPECT_TRUE(sdk->overlay().banners.empty());

  // Destroyed while on screen: the card goes, no close event follows.
  auto shown = loadedInterstitial("shown");
  shown->show();
  frames(1);
  ASSERT_TRUE(sdk->overlay().showingFullScreen());
  // Removes the opening events, so that anything found later was raised by the release or after
  // it.
  log.clear();
  shown.reset();
  // Checked before the next pump: the release itself takes the card away.
  EXPECT_FALSE(sdk->overlay().showingFullScreen());
  frames(5);
  EXPECT_TRUE(log.empty());
}

TEST_F(PrimaryTest, AHandlerMayReplaceTheAdWhoseEventItHandles) {
  // The usual reload after close: the closed handler drops the ad and makes a new one.
  sdk->settings().autoClose = {true, 0.1};
  std::unique_ptr<InterstitialAd> ad;
  int closes = 0, laterHandler = 0, loads = 0;
  // A std::function, because the closed handler has to call the same code again and a plain lambda
  // cannot name itself.
  std::function<void()> make = [&] {
    ad = sdk->createInterstitialAd("i");
    ad->onAdLoaded.add([&] { ++loads; });
    ad->onAdClosed.add([&] {
      // Counted before make(), which destroys the ad this handler belongs to. Keep make() as the
      // last step of the handler.
      ++closes;
      make();  // destroys the ad raising this event
    });
    ad->onAdClosed.add([&] { ++laterHandler; });
    ad->loadAd({});
  };
  make();
  frames(1);
  ad->show();
  // 60 frames cover the opening, the close 6 frames later and the reload on the following pump.
  // The new ad is only loaded, never shown, so there is no second close.
  pumpSeconds(1.0);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(laterHandler, 0) << "handlers of a destroyed ad are skipped";
  EXPECT_EQ(loads, 2);
  EXPECT_TRUE(ad->isLoaded());
}

TEST_F(PrimaryTest, DestroyingTheSdkWithEventsInFlightIsSafe) {
  int callbacks = 0;
  sdk->settings().autoClose = {true, 0.5};
  sdk->initialize([&](const InitializationStatus&) { ++callbacks; });
  // The frame pumped in this helper also delivers the initialisation completion, which is why the
  // counter is set back to zero before the network is destroyed.
  auto shown = loadedInterstitial("shown");
  shown->show();
  frames(1);
  auto banner = sdk->createBannerView("b", AdSize::banner(), AdPosition::Top);
  banner->onAdLoaded.add([&] { ++callbacks; });
  banner->loadAd({});
  sdk->loadAppOpenAd("ao", ScreenOrientation::Portrait, {},
                     [&](std::unique_ptr<AppOpenAd>, const std::optional<AdError>&) { ++callbacks; });
  callbacks = 0;
  log.clear();
  // Still pending here are the automatic close of the shown ad, the banner load and the app open
  // load. None of them may reach its handler.
  sdk.reset();
  // Ads outliving the network do nothing and die quietly.
  banner->show();
  banner->loadAd({});
  shown->show();
  banner.reset();
  shown.reset();
  EXPECT_EQ(callbacks, 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(PrimaryTest, ACallbackMayDestroyTheSdk) {
  auto a = sdk->createInterstitialAd("a");
  auto b = sdk->createInterstitialAd("b");
  int bLoaded = 0;
  a->onAdLoaded.add([&] { sdk.reset(); });
  b->onAdLoaded.add([&] { ++bLoaded; });
  a->loadAd({});
  b->loadAd({});
  // The handler empties sdk during the pump, so the address is taken beforehand. It must not be
  // used again after that call.
  SimulatedPrimaryAdSdk* raw = sdk.get();
  raw->pump(kStep);
  EXPECT_EQ(sdk, nullptr);
  // Both loads are due in the same pump. The first was asked for earlier and is answered first, so
  // the second is still undelivered when the network goes.
  EXPECT_EQ(bLoaded, 0) << "no delivery after the SDK is gone";
}

}  // namespace
}  // namespace cr::adsdk
