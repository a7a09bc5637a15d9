/*
 * Each public call writes a call record, settles its own success or failure from the scripted
 * settings and schedules the answer on a timeline inside one shared State. pump() advances the
 * clock and runs the answers that have come due. A full-screen ad passes through load(), show(),
 * open() and finish(), with a session number tying late actions to their own show; the single
 * banner slot uses a generation number in the same way. overlay() and tap() read that same State,
 * so what is drawn and what reacts agree. Initialisation has to have completed before a load or a
 * show can succeed.
 */
#include "platform/backends/simulated/SimulatedSecondAdSdk.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <functional>
#include <thread>
#include <utility>

#include "platform/core/BoundedRecord.h"

namespace cr::adsdk {

namespace {

// A listener as the network keeps it: usable only while the listener lives.
template <class L>
struct Held {
  L* listener = nullptr;
  std::weak_ptr<const void> token;

  // Null when no listener was given or its lifetime token has expired. Call it right before use,
  // since a listener can die between the scheduling of an answer and its delivery.
  L* get() const { return listener && !token.expired() ? listener : nullptr; }
};

// A null listener gives an empty Held, so calls made without one follow the same path and only the
// notification is left out.
template <class L>
Held<L> hold(L* listener) {
  return listener ? Held<L>{listener, listener->lifetimeToken()} : Held<L>{};
}

// A substring match that ignores case: "Android_Rewarded" becomes "android_rewarded" and matches.
bool containsRewarded(const std::string& name) {
  std::string lower(name.size(), '\0');
  // std::tolower needs a value that fits unsigned char; without the cast, a byte above 127 could
  // reach it as a negative number.
  std::transform(name.begin(), name.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("rewarded") != std::string::npos;
}

const char* positionName(BannerPosition p) {
  switch (p) {
    case BannerPosition::TopCenter: return "top-center";
    case BannerPosition::TopLeft: return "top-left";
    case BannerPosition::TopRight: return "top-right";
    case BannerPosition::BottomCenter: return "bottom-center";
    case BannerPosition::BottomLeft: return "bottom-left";
    case BannerPosition::BottomRight: return "bottom-right";
    case BannerPosition::Center: return "center";
  }
  // Reached only for a value outside the enumerators.
  return "top-center";
}

// Turns the position into anchor fractions, 0 for left or top and 1 for right or bottom;
// BottomLeft gives ax 0, ay 1. overlay() and tap() both use this result, so the drawn strip and
// the area that takes taps stay the same.
ScreenRect bannerRect(const sim::ScreenMetrics& screen, BannerPosition p) {
  float ax = 0.5f, ay = 0.0f;
  switch (p) {
    case BannerPosition::TopCenter: break;
    case BannerPosition::TopLeft: ax = 0; break;
    case BannerPosition::TopRight: ax = 1; break;
    case BannerPosition::BottomCenter: ay = 1; break;
    case BannerPosition::BottomLeft:
      ax = 0;
      ay = 1;
      break;
    case BannerPosition::BottomRight:
      ax = 1;
      ay = 1;
      break;
    case BannerPosition::Center: ay = 0.5f; break;
  }
  return sim::placeBox(screen, 320, 50, ax, ay);
}

template <class Callback, class... Args>
void run(const Callback& callback, Args&&... args) {
  if (!callback) return;
  const Callback copy = callback;  // the callback may replace or destroy its holder
  copy(std::forward<Args>(args)...);
}

}  // namespace

struct SimulatedSecondAdSdk::State {
  using Action = std::function<void()>;

  enum class Init { None, Running, Done, Failed };

  // The full-screen ad from an accepted show() until finish(). openedAt and countdown carry
  // meaning only once open() has set opened.
  struct Showing {
    std::uint64_t session = 0;
    std::string adUnitId;
    Held<ShowListener> listener;
    bool rewarded = false;
    sim::RewardOutcome outcome = sim::RewardOutcome::Earned;
    bool opened = false;
    double openedAt = 0;
    double countdown = 0;
  };

  // The one banner slot. loaded and wanted change independently: a banner may be loaded but not
  // asked for, or asked for while still loading, and is on screen only when both hold.
  struct Banner {
    std::string adUnitId;
    BannerPosition position = BannerPosition::TopCenter;
    BannerOptions options;
    // Raised by each new load and by a destroying hide. A scheduled action keeps the value it saw
    // and does nothing once the two differ.
    std::uint64_t generation = 0;
    bool loading = false;
    bool loaded = false;
    bool wanted = false;          // bannerShow called and not hidden since
    bool shownAnnounced = false;  // showCallback already run for this showing

    bool visible() const { return loaded && wanted; }
  };

  explicit State(SimulatedSecondSettings s) : settings(std::move(s)) {}

  SimulatedSecondSettings settings;
  std::map<std::string, std::deque<SimulatedSecondBehaviour>> queued;
  std::vector<std::string> calls;
  sim::SimClock clock;
  // The thread that constructs the SDK is the one checkThread() expects from then on.
  const std::thread::id owner = std::this_thread::get_id();
  bool shutDown = false;

  std::string gameId;
  bool testMode = false;
  std::optional<PrivacySettings> privacy;
  Init init = Init::None;
  std::map<std::string, SimulatedSecondBehaviour> loaded;  // ad unit -> behaviour of its load
  // Filled as soon as show() accepts an ad, before it is on screen, so a second show() in that gap
  // is refused as AlreadyShowing.
  std::optional<Showing> showing;
  std::uint64_t nextSession = 1;
  Banner banner;
  // Holds the pending answers. They live inside the State, so their closures can point back to it
  // with a plain pointer or reference; a shared_ptr captured there would form a cycle and keep the
  // State alive.
  sim::Timeline<Action> timeline;

  // An assert, so builds with NDEBUG do not check the thread.
  void checkThread() const { assert(std::this_thread::get_id() == owner && "the ad network is used from one thread only"); }
  void record(std::string line) { appendBounded(calls, std::move(line), kCallRecordCapacity); }
  // A load or show, marked when its ad may not be personalised.
  void recordRequest(std::string line) {
    // While no privacy settings have been given, the line stays unmarked.
    if (privacy && !privacy->personalisedAds) line += " non-personalised";
    record(std::move(line));
  }
  void schedule(sim::Latency latency, Action action) { timeline.schedule(clock.after(latency), std::move(action)); }

  SimulatedSecondBehaviour resolve(const std::string& adUnitId) {
    // Taking a queued behaviour uses it up: with one noFill queued and defaults that fill, the
    // first load fails and the next one fills. A drained queue stays in the map, hence the test
    // for empty.
    if (auto q = queued.find(adUnitId); q != queued.end() && !q->second.empty()) {
      SimulatedSecondBehaviour b = std::move(q->second.front());
      q->second.pop_front();
      return b;
    }
    if (auto u = settings.adUnits.find(adUnitId); u != settings.adUnits.end()) return u->second;
    return settings.defaults;
  }

  bool isRewarded(const std::string& adUnitId) const {
    return settings.rewardedAdUnits.count(adUnitId) > 0 || containsRewarded(adUnitId);
  }

  // Why a load or a banner load cannot start, if it cannot.
  std::optional<SimulatedSecondBehaviour::LoadFailure> loadBlocker(const std::string& adUnitId) const {
    // The first reason that applies wins, so an empty ad unit id before initialisation reports
    // InitializeFailed.
    if (init != Init::Done)
      return SimulatedSecondBehaviour::LoadFailure{LoadError::InitializeFailed, "The network is not initialized."};
    if (adUnitId.empty())
      return SimulatedSecondBehaviour::LoadFailure{LoadError::InvalidArgument, "The ad unit id is empty."};
    if (!settings.online)
      return SimulatedSecondBehaviour::LoadFailure{LoadError::Timeout, "The load timed out: no connection."};
    return std::nullopt;
  }

  // The result of closing the ad at the current clock time; the caller decides when that is.
  ShowCompletionState completionAt(const Showing& s) const {
    if (s.outcome == sim::RewardOutcome::Skipped) return ShowCompletionState::Skipped;
    // The small tolerance absorbs rounding in the summed frame times. With a countdown of 5 and
    // openedAt 2.0, a close at 6.9 has run 4.9 seconds and is Skipped; at 7.0 it has run 5.0 and
    // falls through to the scripted outcome.
    if (clock.seconds - s.openedAt < s.countdown - 1e-6) return ShowCompletionState::Skipped;
    return s.outcome == sim::RewardOutcome::Earned ? ShowCompletionState::Completed : ShowCompletionState::Unknown;
  }

  // Ends the show of that session, if it is still the one on screen.
  void finish(std::uint64_t session, ShowCompletionState state) {
    if (!showing || showing->session != session) return;
    // The show is moved out and the slot cleared before the listener runs, so that onShowComplete
    // can call show() for another ad without getting AlreadyShowing.
    const Showing s = std::move(*showing);
    showing.reset();
    if (ShowListener* l = s.listener.get()) l->onShowComplete(s.adUnitId, state);
  }

  void open(std::uint64_t session) {
    if (!showing || showing->session != session) return;
    Showing& s = *showing;
    s.opened = true;
    s.openedAt = clock.seconds;
    // Read when the ad opens, not when show() was called. An interstitial gets 0, so closing it at
    // any moment counts as after the countdown.
    s.countdown = s.rewarded ? settings.rewardedSeconds : 0;
    if (settings.autoClose.enabled) {
      // A skipping viewer leaves before the countdown ends, the others after it. With a countdown
      // of 5 and autoClose.seconds of 1, Skipped closes after 1 second and Earned after 6.
      const double after =
          s.outcome == sim::RewardOutcome::Skipped ? settings.autoClose.seconds : s.countdown + settings.autoClose.seconds;
      schedule({1, after}, [this, session] {
        // By the time this runs, a tap may have closed the ad and another may be showing; the
        // session test keeps the timer from closing that one.
        if (showing && showing->session == session) finish(session, completionAt(*showing));
      });
    }
    // Copied so that the argument stays valid even if showing is cleared while the listener runs.
    const std::string adUnitId = s.adUnitId;
    if (ShowListener* l = s.listener.get()) l->onShowStart(adUnitId);
  }

  // Replaces whatever the slot held. An earlier load still in flight is dropped without running
  // either of its callbacks, and a banner on screen disappears until the new one has loaded.
  void startBannerLoad(const std::string& adUnitId, BannerLoadOptions options) {
    std::optional<SimulatedSecondBehaviour::LoadFailure> failure = loadBlocker(adUnitId);
    sim::Latency latency{1, 0};
    if (!failure) {
      // Resolved only when nothing blocks the load, so a blocked load leaves the queued behaviours
      // for later ones.
      const SimulatedSecondBehaviour b = resolve(adUnitId);
      failure = b.loadFailure;
      latency = b.loadLatency;
    }
    const std::uint64_t generation = ++banner.generation;
    banner.adUnitId = adUnitId;
    banner.loading = true;
    banner.loaded = false;
    banner.shownAnnounced = false;
    schedule(latency, [this, generation, failure, options = std::move(options)] {
      if (generation != banner.generation) return;  // superseded or destroyed
      banner.loading = false;
      if (failure) {
        run(options.errorCallback, failure->message);
        return;
      }
      banner.loaded = true;
      run(options.loadCallback);
      // loadCallback may have destroyed the SDK, started another load or destroyed the banner; in
      // those cases this load must not announce anything.
      if (!shutDown && generation == banner.generation) announceShown();
    });
  }

  // Runs showCallback once per showing, when the banner is on screen.
  void announceShown() {
    // The order matters: the flag is set only when the banner is visible, so a load that finishes
    // before bannerShow() does not use up the announcement.
    if (!banner.visible() || std::exchange(banner.shownAnnounced, true)) return;
    run(banner.options.showCallback);
  }
};

// ---------------------------------------------------------------------------

SimulatedSecondBehaviour SimulatedSecondBehaviour::fill(sim::Latency latency) {
  SimulatedSecondBehaviour b;
  b.loadLatency = latency;
  return b;
}

SimulatedSecondBehaviour SimulatedSecondBehaviour::noFill(sim::Latency latency) {
  SimulatedSecondBehaviour b = fill(latency);
  // The default LoadFailure carries the NoFill error and its message.
  b.loadFailure = LoadFailure{};
  return b;
}

SimulatedSecondBehaviour SimulatedSecondBehaviour::failsToShow(sim::Latency latency) {
  SimulatedSecondBehaviour b = fill(latency);
  // The load itself still succeeds; the failure comes out at show().
  b.showFailure = ShowFailure{};
  return b;
}

SimulatedSecondBehaviour SimulatedSecondBehaviour::withOutcome(sim::RewardOutcome outcome, sim::Latency latency) {
  SimulatedSecondBehaviour b = fill(latency);
  b.outcome = outcome;
  return b;
}

SimulatedSecondAdSdk::SimulatedSecondAdSdk(SimulatedSecondSettings settings)
    : state_(std::make_shared<State>(std::move(settings))) {}

SimulatedSecondAdSdk::~SimulatedSecondAdSdk() {
  // A pump running this destructor from a callback still holds the state; it
  // sees shutDown and stops delivering.
  state_->shutDown = true;
}

void SimulatedSecondAdSdk::setPrivacy(const PrivacySettings& privacy) {
  State& s = *state_;
  s.checkThread();
  s.record(std::string("privacy") + (privacy.childDirected ? " child-directed" : " not-child-directed") +
           (privacy.underAgeOfConsent ? " under-age" : " of-age") +
           (privacy.personalisedAds ? " personalised" : " non-personalised"));
  s.privacy = privacy;
}

const std::optional<PrivacySettings>& SimulatedSecondAdSdk::privacy() const { return state_->privacy; }

bool SimulatedSecondAdSdk::isSupported() const { return state_->settings.supported; }
bool SimulatedSecondAdSdk::isInitialized() const { return state_->init == State::Init::Done; }

void SimulatedSecondAdSdk::initialize(const std::string& gameId, bool testMode, InitializationListener* listener) {
  State& s = *state_;
  s.checkThread();
  s.record("initialize " + gameId + (testMode ? " test" : "") + (s.privacy ? "" : " without privacy settings"));
  // A repeat while running or done is recorded and otherwise ignored, so gameId and testMode keep
  // their first values. After a failure, a new attempt goes through.
  if (s.init == State::Init::Running || s.init == State::Init::Done) return;
  s.gameId = gameId;
  s.testMode = testMode;
  s.init = State::Init::Running;

  // The scripted failure is the starting point, and the checks below override it: an unsupported
  // device comes first, then an empty game id, then being offline.
  std::optional<SimulatedSecondSettings::InitFailure> failure = s.settings.initFailure;
  if (!s.settings.supported) failure = {InitializationError::InternalError, "The network is not supported on this device."};
  else if (gameId.empty()) failure = {InitializationError::InvalidArgument, "The game id is empty."};
  else if (!s.settings.online) failure = {InitializationError::InternalError, "No connection."};

  s.schedule(s.settings.initLatency, [&s, failure, held = hold(listener)] {
    // The state changes before the listener is looked up, so initialisation completes or fails
    // even if the listener is gone, and a listener can call load() from within its callback.
    s.init = failure ? State::Init::Failed : State::Init::Done;
    InitializationListener* l = held.get();
    if (!l) return;
    if (failure) l->onInitializationFailed(failure->error, failure->message);
    else l->onInitializationComplete();
  });
}

void SimulatedSecondAdSdk::load(const std::string& adUnitId, LoadListener* listener) {
  State& s = *state_;
  s.checkThread();
  s.recordRequest("load " + adUnitId);
  std::optional<SimulatedSecondBehaviour::LoadFailure> failure = s.loadBlocker(adUnitId);
  SimulatedSecondBehaviour b;
  sim::Latency latency{1, 0};
  // The outcome is fixed at the time of the call; later scripting changes do not reach a load
  // already in flight.
  if (!failure) {
    b = s.resolve(adUnitId);
    failure = b.loadFailure;
    latency = b.loadLatency;
  }
  s.schedule(latency, [&s, adUnitId, failure, b, held = hold(listener)] {
    // Stored on delivery, not at the call, so show() before the answer reports NotReady. The whole
    // behaviour is kept because show() later takes its showFailure and outcome from it. A second
    // load of the same unit replaces the entry, and a failed one leaves an earlier ad in place.
    if (!failure) s.loaded[adUnitId] = b;
    LoadListener* l = held.get();
    if (!l) return;
    if (failure) l->onAdFailedToLoad(adUnitId, failure->error, failure->message);
    else l->onAdLoaded(adUnitId);
  });
}

void SimulatedSecondAdSdk::show(const std::string& adUnitId, ShowListener* listener) {
  State& s = *state_;
  s.checkThread();
  s.recordRequest("show " + adUnitId);
  std::optional<SimulatedSecondBehaviour::ShowFailure> failure;
  SimulatedSecondBehaviour b;
  // Checked in order, first match wins. A show refused because another ad is up leaves its own
  // loaded ad untouched, ready for a later try.
  if (s.init != State::Init::Done) {
    failure = {ShowError::NotInitialized, "The network is not initialized."};
  } else if (adUnitId.empty()) {
    failure = {ShowError::InvalidArgument, "The ad unit id is empty."};
  } else if (s.showing) {
    failure = {ShowError::AlreadyShowing, "An ad is already showing."};
  } else if (auto it = s.loaded.find(adUnitId); it == s.loaded.end()) {
    failure = {ShowError::NotReady, "The ad unit " + adUnitId + " is not ready."};
  } else {
    b = it->second;
    s.loaded.erase(it);  // a loaded ad is shown once
    // The ad has already been taken out of loaded, so one that fails to show must be loaded again.
    failure = b.showFailure;
  }

  const Held<ShowListener> held = hold(listener);
  if (failure) {
    s.schedule(s.settings.showLatency, [adUnitId, failure, held] {
      if (ShowListener* l = held.get()) l->onShowFailure(adUnitId, failure->error, failure->message);
    });
    return;
  }
  State::Showing showing;
  showing.session = s.nextSession++;
  showing.adUnitId = adUnitId;
  showing.listener = held;
  showing.rewarded = s.isRewarded(adUnitId);
  showing.outcome = b.outcome;
  // Occupies the slot now; open() puts the card on screen after showLatency.
  s.showing = showing;
  s.schedule(s.settings.showLatency, [&s, session = showing.session] { s.open(session); });
}

void SimulatedSecondAdSdk::bannerSetPosition(BannerPosition position) {
  State& s = *state_;
  s.checkThread();
  s.record(std::string("banner position ") + positionName(position));
  s.banner.position = position;
}

void SimulatedSecondAdSdk::bannerLoad(const std::string& adUnitId, BannerLoadOptions options) {
  State& s = *state_;
  s.checkThread();
  s.recordRequest("banner load " + adUnitId);
  s.startBannerLoad(adUnitId, std::move(options));
}

void SimulatedSecondAdSdk::bannerShow(const std::string& adUnitId, BannerOptions options) {
  State& s = *state_;
  s.checkThread();
  s.record("banner show " + adUnitId);
  s.banner.options = std::move(options);
  s.banner.wanted = true;
  // A load is needed when the slot holds another unit, or when this one is neither loaded nor on
  // its way, for example after a failed load. A load of this unit already in flight is kept and
  // announces the banner when it finishes.
  if (s.banner.adUnitId != adUnitId || (!s.banner.loaded && !s.banner.loading)) {
    s.startBannerLoad(adUnitId, {});  // shown once it loads
    return;
  }
  // Already loaded, so no load will announce it. Two calls before the next delivery schedule two
  // actions, but shownAnnounced lets only the first run showCallback.
  if (s.banner.loaded && !s.banner.shownAnnounced) {
    s.schedule({1, 0}, [&s, generation = s.banner.generation] {
      if (generation == s.banner.generation) s.announceShown();
    });
  }
}

void SimulatedSecondAdSdk::bannerHide(bool destroy) {
  State& s = *state_;
  s.checkThread();
  s.record(destroy ? "banner hide destroy" : "banner hide");
  // Taken before wanted is cleared, as hideCallback is due only if the banner was really on
  // screen.
  const bool wasVisible = s.banner.visible();
  s.banner.wanted = false;
  // Lets the next bannerShow() announce itself again.
  s.banner.shownAnnounced = false;
  if (destroy) {
    ++s.banner.generation;  // drops a load in flight
    s.banner.adUnitId.clear();
    s.banner.loading = false;
    s.banner.loaded = false;
  }
  if (wasVisible) {
    // The callback is copied now, so a bannerShow() that replaces the options before delivery does
    // not change which one runs.
    s.schedule({1, 0}, [hidden = s.banner.options.hideCallback] { run(hidden); });
  }
}

void SimulatedSecondAdSdk::pump(double realDtSeconds) {
  const std::shared_ptr<State> state = state_;  // survives a callback that destroys the SDK
  state->checkThread();
  // The clock moves first, so answers that fall due within this step are delivered in this pump.
  state->clock.advance(realDtSeconds);
  for (State::Action& action : state->timeline.takeDue(state->clock)) {
    // Tested before each action, because any one of them may run a callback that destroys the SDK.
    if (state->shutDown) return;
    action();
  }
}

AdOverlay SimulatedSecondAdSdk::overlay() const {
  const State& s = *state_;
  AdOverlay out;
  const std::string label = s.testMode ? "Test Ad" : "Ad";
  if (s.banner.visible())
    out.banners.push_back({s.banner.adUnitId, bannerRect(s.settings.screen, s.banner.position), label + " 320x50"});
  // A show that was accepted but has not opened yet draws nothing.
  if (s.showing && s.showing->opened) {
    const State::Showing& sh = *s.showing;
    FullScreenCard card;
    card.kind = sh.rewarded ? CardKind::Rewarded : CardKind::Interstitial;
    card.adUnitId = sh.adUnitId;
    card.title = std::string(s.testMode ? "Test " : "") + (sh.rewarded ? "rewarded video" : "interstitial");
    // Capitalises the title when there is no "Test " prefix: "interstitial" becomes
    // "Interstitial". The title is never empty, so index 0 exists.
    card.title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(card.title[0])));
    card.label = label;
    card.closeButton = sim::closeButtonRect(s.settings.screen);
    // Clamped at zero once the countdown has run out: with a countdown of 5, opened at 2.0 and the
    // clock at 4.5, 2.5 remains.
    card.countdownSeconds = std::max(0.0, sh.countdown - (s.clock.seconds - sh.openedAt));
    card.rewardEarned = sh.rewarded && card.countdownSeconds <= 0 && sh.outcome == sim::RewardOutcome::Earned;
    out.card = card;
  }
  return out;
}

bool SimulatedSecondAdSdk::tap(ScreenPoint point) {
  State& s = *state_;
  s.checkThread();
  // The card lies above the banner, so while a full-screen ad is showing the banner gets no taps.
  if (s.showing) {
    if (!s.showing->opened) return false;  // requested, not on screen yet
    const std::uint64_t session = s.showing->session;
    // Only the close button reacts; the card's body is inert (a
    // child-directed card opens nothing and asks nothing).
    if (sim::closeButtonRect(s.settings.screen).contains(point)) {
      // The result is captured here because finish() runs later: a tap just before the countdown
      // ends stays Skipped even if the clock has passed the end by then. Repeated taps do no harm,
      // as finish() ignores a session that has already ended.
      const ShowCompletionState state = s.completionAt(*s.showing);  // as of the tap
      s.schedule({1, 0}, [&s, session, state] { s.finish(session, state); });
    }
    // The open card takes every tap, also those outside the close button, so none falls through to
    // what lies beneath.
    return true;
  }
  if (s.banner.visible() && bannerRect(s.settings.screen, s.banner.position).contains(point)) {
    s.schedule({1, 0}, [clicked = s.banner.options.clickCallback] { run(clicked); });
    // The address is opened during the tap itself, while clickCallback waits for a pump.
    openAddress(clickThroughUrl(s.banner.adUnitId));
    return true;
  }
  return false;
}

void SimulatedSecondAdSdk::setScreenDp(float widthDp, float heightDp) {
  // A zero or negative size is ignored and the previous metrics stay.
  if (widthDp > 0 && heightDp > 0) state_->settings.screen = {widthDp, heightDp};
}

std::string SimulatedSecondAdSdk::clickThroughUrl(const std::string& adUnitId) {
  std::string unit;
  // Characters other than letters, digits, '-' and '_' become '.', so an id cannot add query
  // syntax of its own: "unit/a&b" gives "unit.a.b". Different ids can therefore share one landing
  // page.
  for (char ch : adUnitId) unit += std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_' ? ch : '.';
  return "https://ads.simulated.test/second/landing?unit=" + unit;
}

SimulatedSecondSettings& SimulatedSecondAdSdk::settings() { return state_->settings; }

void SimulatedSecondAdSdk::setBehaviour(const std::string& adUnitId, SimulatedSecondBehaviour behaviour) {
  state_->settings.adUnits[adUnitId] = std::move(behaviour);
}

void SimulatedSecondAdSdk::queueBehaviour(const std::string& adUnitId, SimulatedSecondBehaviour behaviour) {
  // Entries are appended here and taken from the front by resolve(), for full-screen and banner
  // loads alike.
  state_->queued[adUnitId].push_back(std::move(behaviour));
}

void SimulatedSecondAdSdk::setOnline(bool online) { state_->settings.online = online; }

const std::vector<std::string>& SimulatedSecondAdSdk::calls() const { return state_->calls; }
void SimulatedSecondAdSdk::clearCalls() { state_->calls.clear(); }
const std::string& SimulatedSecondAdSdk::gameId() const { return state_->gameId; }
bool SimulatedSecondAdSdk::testMode() const { return state_->testMode; }
// True from the delivery of a successful load until show() takes the ad.
bool SimulatedSecondAdSdk::isLoaded(const std::string& adUnitId) const { return state_->loaded.count(adUnitId) > 0; }
std::uint64_t SimulatedSecondAdSdk::frame() const { return state_->clock.frame; }
double SimulatedSecondAdSdk::seconds() const { return state_->clock.seconds; }

}  // namespace cr::adsdk
