// The simulated second network, driven like the main loop drives it: calls on the
// main thread, then pump() once per frame at a fixed 1/60 s step.
#include "platform/backends/simulated/SimulatedSecondAdSdk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace cr::adsdk {
namespace {

using sim::RewardOutcome;

// Tests turn seconds into frame counts with this step: 60 frames make 1 s, and a wait of 0.5 s
// takes 30.
constexpr double kStep = 1.0 / 60.0;

// Shortens the start-up and show waits so that one pump delivers each answer, which the fixture's
// helpers and the many frames(1) calls below depend on. A unit without its own behaviour is
// filled. The 2 s rewarded length is the base of the times in RewardedCompletionStates.
SimulatedSecondSettings instantSettings() {
  SimulatedSecondSettings s;
  s.initLatency = {1, 0};
  s.showLatency = {1, 0};
  s.defaults = SimulatedSecondBehaviour::fill();
  s.rewardedSeconds = 2.0;
  return s;
}

// Gives a tap point well inside a button or banner. Rectangles and taps share one coordinate space
// in which the screen's bottom edge is at 1.0.
ScreenPoint centre(const ScreenRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// One object listening to everything, as the game's fallback wrapper does; every
// callback is written down with a check that it runs inside pump on the main thread.
struct Recorder : InitializationListener, LoadListener, ShowListener {
  void onInitializationComplete() override { note("init complete"); }
  void onInitializationFailed(InitializationError e, const std::string& m) override {
    // Errors are logged as name, dash, message, so one string comparison covers both the code and
    // the wording.
    note(std::string("init failed ") + errorName(e) + " - " + m);
  }
  void onAdLoaded(const std::string& unit) override { note("loaded " + unit); }
  void onAdFailedToLoad(const std::string& unit, LoadError e, const std::string& m) override {
    note("load failed " + unit + " " + errorName(e) + " - " + m);
  }
  void onShowStart(const std::string& unit) override {
    note("start " + unit);
    // Runs after the start line is logged, so whatever the hook does, even destroying the sdk,
    // comes later in the log. The check is needed because calling an empty std::function throws.
    if (onStart) onStart(unit);
  }
  void onShowClick(const std::string& unit) override { note("click " + unit); }
  void onShowComplete(const std::string& unit, ShowCompletionState s) override {
    note("complete " + unit + " " + stateName(s));
  }
  void onShowFailure(const std::string& unit, ShowError e, const std::string& m) override {
    note("show failed " + unit + " " + errorName(e) + " - " + m);
  }

  // Every listener method ends up here, so the pump and thread checks cover all of them. The
  // pumping pointer is dereferenced without a check: a recorder must have it set before it is
  // handed to the sdk.
  void note(const std::string& what) {
    EXPECT_TRUE(*pumping) << what << " raised outside pump()";
    EXPECT_EQ(std::this_thread::get_id(), mainThread) << what << " raised off the main thread";
    log.push_back(what);
  }

  const bool* pumping = nullptr;
  // Taken when the recorder is constructed, so it has to be created on the thread that pumps.
  std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::string> log;
  std::function<void(const std::string&)> onStart;
};

// Shared setup: the sdk reports to rec, and the pumping flag tells rec whether a pump is running.
// Members are destroyed in reverse order, so the sdk goes before the recorder and the flag it may
// still refer to; keep it declared last.
class SecondTest : public ::testing::Test {
 protected:
  SecondTest() { rec.pumping = &pumping; }

  // The flag is up only while pump runs, so a callback raised straight from load, show or tap
  // finds it down and fails the check in note. The sdk must exist at the start of each round, so a
  // test that destroys it in a callback cannot ask for further frames.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      pumping = true;
      sdk->pump(kStep);
      pumping = false;
    }
  }

  // Brings the sdk to its ready state and empties the log, so a test compares only the lines it
  // caused itself. It relies on the start-up answer arriving in one pump.
  void initialised() {
    sdk->initialize("1234567", true, &rec);
    frames(1);
    ASSERT_TRUE(sdk->isInitialized());
    rec.log.clear();
  }

  // Needs a unit that fills within one pump. That pump also delivers anything else that is due,
  // and clearing the log drops those lines too, so call this before queuing requests whose answers
  // matter.
  void loaded(const std::string& unit) {
    sdk->load(unit, &rec);
    frames(1);
    ASSERT_TRUE(sdk->isLoaded(unit));
    rec.log.clear();
  }

  bool pumping = false;
  Recorder rec;
  std::unique_ptr<SimulatedSecondAdSdk> sdk = std::make_unique<SimulatedSecondAdSdk>(instantSettings());
};

TEST_F(SecondTest, InitialisationCompletesOnALaterPump) {
  sdk->initialize("1234567", true, &rec);
  EXPECT_TRUE(rec.log.empty()) << "no callback inside initialize()";
  EXPECT_FALSE(sdk->isInitialized());
  frames(1);
  EXPECT_EQ(rec.log, std::vector<std::string>{"init complete"});
  EXPECT_TRUE(sdk->isInitialized());
  EXPECT_EQ(sdk->gameId(), "1234567");
  EXPECT_TRUE(sdk->testMode());

  // The log is not cleared here, so a count of one after three more frames means the second call
  // raised neither a success nor a failure. The first game id stays.
  sdk->initialize("other", false, &rec);
  frames(3);
  EXPECT_EQ(rec.log.size(), 1u) << "a second initialisation is ignored";
  EXPECT_EQ(sdk->gameId(), "1234567");
}

TEST_F(SecondTest, InitialisationFailuresAreReportedWithNameAndMessage) {
  struct Case {
    const char* name;
    // Changes a fresh copy of the settings before the sdk is built from it, so no case leaks into
    // the next.
    std::function<void(SimulatedSecondSettings&)> script;
    std::string gameId;
    std::string expected;
  };
  const Case cases[] = {
      {"not supported", [](SimulatedSecondSettings& s) { s.supported = false; }, "1",
       "init failed INTERNAL_ERROR - The network is not supported on this device."},
      {"empty game id", [](SimulatedSecondSettings&) {}, "", "init failed INVALID_ARGUMENT - The game id is empty."},
      {"offline", [](SimulatedSecondSettings& s) { s.online = false; }, "1", "init failed INTERNAL_ERROR - No connection."},
      {"scripted",
       [](SimulatedSecondSettings& s) {
         s.initFailure = SimulatedSecondSettings::InitFailure{InitializationError::AdBlockerDetected, "Blocked."};
       },
       "1", "init failed AD_BLOCKER_DETECTED - Blocked."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedSecondSettings s = instantSettings();
    c.script(s);
    sdk = std::make_unique<SimulatedSecondAdSdk>(s);
    rec.log.clear();
    sdk->initialize(c.gameId, true, &rec);
    frames(1);
    // Comparing the whole log also proves that the failure is reported once and that no success
    // follows it.
    EXPECT_EQ(rec.log, std::vector<std::string>{c.expected});
    EXPECT_FALSE(sdk->isInitialized());

    // Loads and shows after a failed initialisation fail too.
    rec.log.clear();
    // Both calls are made before the pump: even an immediate refusal waits for it, and the two
    // answers come in call order.
    sdk->load("Interstitial_Android", &rec);
    sdk->show("Interstitial_Android", &rec);
    frames(1);
    EXPECT_EQ(rec.log, (std::vector<std::string>{
                           "load failed Interstitial_Android INITIALIZE_FAILED - The network is not initialized.",
                           "show failed Interstitial_Android NOT_INITIALIZED - The network is not initialized."}));
  }
}

TEST_F(SecondTest, LoadAnswersFollowTheScript) {
  initialised();
  sdk->setBehaviour("Empty", SimulatedSecondBehaviour::noFill());
  // A queued behaviour serves one load only. The next load of the unit falls back to the default
  // fill, as the second half of the test checks.
  sdk->queueBehaviour("Once", SimulatedSecondBehaviour::noFill());
  sdk->settings().adUnits["Slow"] = SimulatedSecondBehaviour::fill({1, 0.5});
  // The empty unit id is deliberate. It leaves two spaces in a row in the expected line, where the
  // id would have stood.
  for (const char* unit : {"Interstitial_Android", "Empty", "Once", ""}) sdk->load(unit, &rec);
  sdk->load("Slow", &rec);
  frames(1);
  EXPECT_EQ(rec.log, (std::vector<std::string>{
                         "loaded Interstitial_Android",
                         "load failed Empty NO_FILL - No fill for this ad unit.",
                         "load failed Once NO_FILL - No fill for this ad unit.",
                         "load failed  INVALID_ARGUMENT - The ad unit id is empty.",
                     }));
  // 1 + 29 frames of 1/60 s make the 0.5 s that Slow waits, so its answer is due on the last of
  // them.
  frames(29);
  EXPECT_EQ(rec.log.back(), "loaded Slow");

  rec.log.clear();
  sdk->load("Once", &rec);  // the one-shot is used up
  // The connection drops after the load of Once was requested but before its answer is delivered.
  // That load still succeeds, so only the request made while offline times out.
  sdk->setOnline(false);
  sdk->load("Interstitial_Android", &rec);
  frames(1);
  EXPECT_EQ(rec.log, (std::vector<std::string>{
                         "loaded Once",
                         "load failed Interstitial_Android TIMEOUT - The load timed out: no connection.",
                     }));
}

TEST_F(SecondTest, AShownInterstitialIsOnScreenUntilClosedAndIsUsedUp) {
  initialised();
  loaded("Interstitial_Android");
  // The wrapper's pattern: reload as soon as the show starts.
  rec.onStart = [&](const std::string& unit) { sdk->load(unit, &rec); };
  sdk->show("Interstitial_Android", &rec);
  // Checked before any pump: the ad is used up by the call to show itself, not by the start
  // callback.
  EXPECT_FALSE(sdk->isLoaded("Interstitial_Android")) << "a loaded ad is shown once";
  EXPECT_TRUE(rec.log.empty());
  frames(1);
  EXPECT_EQ(rec.log, std::vector<std::string>{"start Interstitial_Android"});
  // A copy, so the close button's rectangle is still at hand for the tap further down.
  const AdOverlay o = sdk->overlay();
  ASSERT_TRUE(o.card.has_value());
  EXPECT_EQ(o.card->kind, CardKind::Interstitial);
  EXPECT_EQ(o.card->label, "Test Ad");

  // The card's body takes the tap and does nothing (no click, no address).
  EXPECT_TRUE(sdk->tap({0.5f, 0.5f}));
  // The load made inside the start callback is answered on this next pump, not in the one that was
  // already running.
  frames(1);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"start Interstitial_Android", "loaded Interstitial_Android"}));
  rec.log.clear();
  // The reloaded ad is ready, so only the card still on screen can cause this refusal. A refused
  // show does not use up the ad, which is why the unit is still loaded at the end.
  sdk->show("Interstitial_Android", &rec);
  frames(1);
  EXPECT_EQ(rec.log,
            std::vector<std::string>{"show failed Interstitial_Android ALREADY_SHOWING - An ad is already showing."});

  rec.log.clear();
  // The tap is accepted at once, but completion is reported by the next pump.
  EXPECT_TRUE(sdk->tap(centre(o.card->closeButton)));
  frames(1);
  EXPECT_EQ(rec.log, std::vector<std::string>{"complete Interstitial_Android COMPLETED"});
  EXPECT_FALSE(sdk->overlay().showingFullScreen());
  EXPECT_TRUE(sdk->isLoaded("Interstitial_Android")) << "the reload started at show start";
}

TEST_F(SecondTest, ShowFailures) {
  initialised();
  sdk->setBehaviour("Broken", SimulatedSecondBehaviour::failsToShow());
  loaded("Broken");
  sdk->show("Broken", &rec);
  // Asked for while the show of Broken is still pending. The answer is NOT_READY rather than
  // ALREADY_SHOWING, and both failures arrive in one pump in call order.
  sdk->show("Never_Loaded", &rec);
  frames(1);
  EXPECT_EQ(rec.log, (std::vector<std::string>{
                         "show failed Broken VIDEO_PLAYER_ERROR - The video could not be played.",
                         "show failed Never_Loaded NOT_READY - The ad unit Never_Loaded is not ready.",
                     }));
  EXPECT_FALSE(sdk->overlay().showingFullScreen());
}

// Checks how the scripted outcome and the moment of closing combine. A video watched to the end
// closes itself at 2 + 1 = 3 s, while a skipped one closes after the 1 s delay alone. With an
// earned outcome, a tap at 1.0 s falls before the 2 s end and counts as skipped; one at 2.5 s
// counts as completed.
TEST_F(SecondTest, RewardedCompletionStates) {
  struct Case {
    const char* name;
    RewardOutcome outcome;
    double tapCloseAt;  // seconds after the start; < 0: auto-close (1 s)
    ShowCompletionState expected;
    double closedAt;  // seconds after the start
  };
  // rewardedSeconds is 2.
  const Case cases[] = {
      {"watched", RewardOutcome::Earned, -1, ShowCompletionState::Completed, 3.0},
      {"watched, not determined", RewardOutcome::NotEarned, -1, ShowCompletionState::Unknown, 3.0},
      {"skipped", RewardOutcome::Skipped, -1, ShowCompletionState::Skipped, 1.0},
      {"closed before the end", RewardOutcome::Earned, 1.0, ShowCompletionState::Skipped, 1.0},
      {"closed after the end", RewardOutcome::Earned, 2.5, ShowCompletionState::Completed, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedSecondSettings s = instantSettings();
    // Auto-close is on only for cases without a tap time; otherwise it could close the card before
    // the tap does.
    s.autoClose = {c.tapCloseAt < 0, 1.0};
    s.defaults = SimulatedSecondBehaviour::withOutcome(c.outcome);
    sdk = std::make_unique<SimulatedSecondAdSdk>(s);
    initialised();
    loaded("Rewarded_Android");
    sdk->show("Rewarded_Android", &rec);
    frames(1);
    ASSERT_TRUE(sdk->overlay().card.has_value());
    EXPECT_EQ(sdk->overlay().card->kind, CardKind::Rewarded) << "named as a rewarded unit";
    // Read after the pump that raised the start, so the times in the table count from the card's
    // appearance.
    const double startedAt = sdk->seconds();
    double closedAt = -1;
    // 600 frames are 10 s, well beyond the longest case of 3 s, so a card that never closes ends
    // in a failed assertion instead of an endless loop.
    for (int i = 0; i < 600 && closedAt < 0; ++i) {
      // Adding up 1/60 s steps leaves rounding errors. Without the small margin, a tap due at 1.0
      // s could slip from frame 60 to frame 61.
      if (c.tapCloseAt >= 0 && sdk->seconds() - startedAt >= c.tapCloseAt - 1e-9 && sdk->overlay().card)
        sdk->tap(centre(sdk->overlay().card->closeButton));
      frames(1);
      if (!sdk->overlay().showingFullScreen()) closedAt = sdk->seconds();
    }
    ASSERT_GE(closedAt, 0);
    // A tapped card is seen closed only after the following pump, hence the extra step: the 2.5 s
    // tap ends at about 2.517 s. Half a step of tolerance still catches an error of one whole
    // frame.
    EXPECT_NEAR(closedAt - startedAt, c.closedAt + (c.tapCloseAt >= 0 ? kStep : 0), kStep / 2);
    EXPECT_EQ(rec.log.back(), std::string("complete Rewarded_Android ") + stateName(c.expected));
  }
}

TEST_F(SecondTest, RewardedUnitsAreKnownByNameOrList) {
  SimulatedSecondSettings s = instantSettings();
  // Bonus has nothing in its name to mark it as rewarded, so only this list can make it so. The
  // other rewarded unit has the word in capitals and in the middle of its name.
  s.rewardedAdUnits = {"Bonus"};
  sdk = std::make_unique<SimulatedSecondAdSdk>(s);
  initialised();
  for (const auto& [unit, kind] :
       std::vector<std::pair<std::string, CardKind>>{{"video_REWARDED_1", CardKind::Rewarded},
                                                     {"Bonus", CardKind::Rewarded},
                                                     {"Interstitial_Android", CardKind::Interstitial}}) {
    SCOPED_TRACE(unit);
    loaded(unit);
    sdk->show(unit, &rec);
    frames(1);
    ASSERT_TRUE(sdk->overlay().card.has_value());
    EXPECT_EQ(sdk->overlay().card->kind, kind);
    // The card has to be closed before the next round, or the following show would be refused
    // because an ad is already showing.
    sdk->tap(centre(sdk->overlay().card->closeButton));
    frames(1);
  }
}

TEST_F(SecondTest, BannerLoadShowHide) {
  initialised();
  std::vector<std::string> seen;
  // Banner callbacks are plain functions that bypass Recorder, so nothing checks here that they
  // run inside pump; only their order in seen is compared.
  sdk->bannerLoad("Banner_Android",
                  {[&] { seen.push_back("loaded"); }, [&](const std::string& m) { seen.push_back("error " + m); }});
  frames(1);
  EXPECT_EQ(seen, std::vector<std::string>{"loaded"});
  EXPECT_TRUE(sdk->overlay().banners.empty()) << "loaded, not shown";

  const BannerOptions options{[&] { seen.push_back("clicked"); }, [&] { seen.push_back("shown"); },
                              [&] { seen.push_back("hidden"); }};
  sdk->bannerShow("Banner_Android", options);
  frames(1);
  // A copy again: its rectangle is tapped once more after the banner is hidden, to show that the
  // tap is then no longer taken.
  AdOverlay o = sdk->overlay();
  ASSERT_EQ(o.banners.size(), 1u);
  EXPECT_EQ(o.banners[0].rect.y, 0.0f) << "top by default";
  EXPECT_TRUE(sdk->tap(centre(o.banners[0].rect)));
  frames(1);
  // The banner leaves the overlay at once, while the hidden callback waits for the next pump.
  sdk->bannerHide(false);
  EXPECT_TRUE(sdk->overlay().banners.empty());
  EXPECT_FALSE(sdk->tap(centre(o.banners[0].rect)));
  frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "shown", "clicked", "hidden"}));

  // Hidden without destroying: shows again at once. Destroyed: shows after a reload.
  sdk->bannerSetPosition(BannerPosition::BottomCenter);
  sdk->bannerShow("Banner_Android", options);
  EXPECT_EQ(sdk->overlay().banners.size(), 1u);
  EXPECT_NEAR(sdk->overlay().banners[0].rect.y + sdk->overlay().banners[0].rect.height, 1.0f, 1e-5);
  sdk->bannerHide(true);
  // The hidden callback of the destroying call is still due at this point, so it lands in the
  // emptied list ahead of the single shown.
  seen.clear();
  sdk->bannerShow("Banner_Android", options);
  // After a destroying hide, show has to load the banner again, so nothing is visible until the
  // next pump.
  EXPECT_TRUE(sdk->overlay().banners.empty());
  frames(1);
  EXPECT_EQ(sdk->overlay().banners.size(), 1u);
  EXPECT_EQ(seen, (std::vector<std::string>{"hidden", "shown"}));

  sdk->setBehaviour("Banner_Empty", SimulatedSecondBehaviour::noFill());
  seen.clear();
  sdk->bannerLoad("Banner_Empty",
                  {[&] { seen.push_back("loaded"); }, [&](const std::string& m) { seen.push_back("error " + m); }});
  frames(1);
  EXPECT_EQ(seen, std::vector<std::string>{"error No fill for this ad unit."});
  // The record holds the network calls in order with their arguments, starting with the one made
  // by initialised(). Taps, pumps and changes of behaviour leave no entry.
  EXPECT_EQ(sdk->calls(),
            (std::vector<std::string>{"initialize 1234567 test without privacy settings", "banner load Banner_Android",
                                      "banner show Banner_Android", "banner hide", "banner position bottom-center",
                                      "banner show Banner_Android", "banner hide destroy", "banner show Banner_Android",
                                      "banner load Banner_Empty"}));
}

TEST_F(SecondTest, ADestroyedListenerIsNotCalledBack) {
  initialised();
  loaded("Interstitial_Android");
  auto gone = std::make_unique<Recorder>();
  gone->pumping = &pumping;
  sdk->load("Rewarded_Android", gone.get());
  sdk->show("Interstitial_Android", gone.get());
  // Destroyed with a load and a show still unanswered. No call tells the sdk about it, so pending
  // answers must find out for themselves that their listener is gone.
  gone.reset();
  frames(3);  // under AddressSanitizer a call into the dead listener would fail here
  EXPECT_TRUE(sdk->overlay().showingFullScreen()) << "the show goes on without a listener";
  EXPECT_TRUE(sdk->isLoaded("Rewarded_Android"));
  sdk->tap(centre(sdk->overlay().card->closeButton));
  frames(1);
  EXPECT_FALSE(sdk->overlay().showingFullScreen());
}

TEST_F(SecondTest, DestroyingTheSdkWithAnswersPendingIsSafe) {
  initialised();
  loaded("Interstitial_Android");
  sdk->show("Interstitial_Android", &rec);
  sdk->load("Rewarded_Android", &rec);
  // Here the listener outlives the sdk: the pending start and load are dropped, not delivered
  // during destruction.
  sdk.reset();
  EXPECT_TRUE(rec.log.empty());

  // Destroyed from inside one of its own callbacks: nothing more is delivered.
  sdk = std::make_unique<SimulatedSecondAdSdk>(instantSettings());
  initialised();
  // The hook deletes the sdk while its pump is still on the stack, so pump must return without
  // touching its own members once the callback comes back.
  rec.onStart = [&](const std::string&) { sdk.reset(); };
  loaded("Interstitial_Android");
  sdk->load("Rewarded_Android", &rec);
  sdk->show("Interstitial_Android", &rec);
  sdk->load("Other", &rec);  // due in the same pump, after the start
  SimulatedSecondAdSdk* raw = sdk.get();
  pumping = true;
  raw->pump(kStep);
  pumping = false;
  EXPECT_EQ(sdk, nullptr);
  // The reload was requested before the show and gets through. Other was due after the start, so
  // its missing line proves that delivery stopped there.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"loaded Rewarded_Android", "start Interstitial_Android"}));
}

}  // namespace
}  // namespace cr::adsdk

namespace cr::adsdk {
namespace {
// Hours of play make many calls: the record keeps the recent ones only.
TEST(SecondCallRecord, KeepsTheRecentCallsUpToItsCapacity) {
  // No initialisation is needed: calls are recorded even when there is no banner to act on.
  SimulatedSecondAdSdk sdk(SimulatedSecondSettings{});
  const std::size_t cap = SimulatedSecondAdSdk::kCallRecordCapacity;
  for (std::size_t i = 0; i < 3 * cap; ++i)
    sdk.bannerSetPosition(i % 2 ? BannerPosition::TopCenter : BannerPosition::BottomCenter);
  sdk.bannerHide(false);
  EXPECT_LE(sdk.calls().size(), cap);
  // The lower bound leaves room for dropping old entries in batches, yet fails if the record is
  // emptied completely when it fills up.
  EXPECT_GE(sdk.calls().size(), cap / 2);
  EXPECT_EQ(sdk.calls().back(), "banner hide");
}
}  // namespace
}  // namespace cr::adsdk
