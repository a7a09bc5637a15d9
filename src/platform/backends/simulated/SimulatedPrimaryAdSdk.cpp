// The simulated primary network. Sections, in order (search for the heading):
//   "What the worker produces"    events and the creatives' texts
//   "The network's own thread"    the worker thread and its job queue
//   "The network's state"         Core: settings, behaviours, loads, the ad shown, calls
//   "Lifetime shared by every"    the ad objects: banner, the four full-screen formats
//                                 ("Shared by the four full-screen formats"), native ad and loader
//   "Delivery on the main thread" pump(): events handed to the ad objects' handlers
//   "The SDK's calls"             SimulatedPrimaryAdSdk's own methods, overlay() and tap()
#include "platform/backends/simulated/SimulatedPrimaryAdSdk.h"

#include <algorithm>
#include <cctype>
#include <cassert>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/core/BoundedRecord.h"

namespace cr::adsdk {

namespace {

// Simulates an ad network on a clock moved by pump(): a call becomes a job with a due time, the
// worker runs it at the pump that reaches that time, and the resulting events are routed to the ad
// they name. Ads, loads and initialisations draw ids from one counter, so an event finds its
// receiver by id and is dropped when that receiver is gone. Load generations and show sessions
// mark answers that a later call has overtaken. Core holds the shared state, including the single
// full-screen show, and ads hold weak references to it.
constexpr const char* kDomain = "primary.simulated";

// What the worker produces and pump() delivers.
enum class Ev { Initialized, Loaded, LoadFailed, Opened, ShowFailed, Impression, Paid, Clicked, Rewarded, Closed };

// Travels by value from the worker inside a NetEvent and then into the SimNativeAd, whose getters
// return references into its own copy.
struct NativeContent {
  std::string headline, body, advertiser, callToAction;
  NativeImage icon, adChoices;
};

// One struct serves all kinds of event, so most fields stay at their defaults: value goes with
// Paid, reward with Rewarded, status with Initialized, native with a native ad's Loaded, and error
// with the failures.
struct NetEvent {
  Ev kind = Ev::Loaded;
  std::uint64_t target = 0;  // ad object, pending load or initialisation id
  std::uint64_t token = 0;   // load generation or show session; 0 = not tied to one
  AdError error;
  Reward reward;
  AdValue value;
  InitializationStatus status;
  NativeContent native;
};

NetEvent event(Ev kind, std::uint64_t target, std::uint64_t token = 0) {
  NetEvent ev;
  ev.kind = kind;
  ev.target = target;
  ev.token = token;
  return ev;
}

// A job runs on the worker thread once due and produces the network's events.
using Job = std::function<std::vector<NetEvent>()>;

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// The web build has one thread (no SharedArrayBuffer needed). tick() waits for the
// worker anyway, so running the due jobs inline gives the same events in the same
// frames as the threaded worker below.
class Worker {
 public:
  void post(sim::SimClock::Due due, Job job) { timeline_.schedule(due, std::move(job)); }

  std::vector<NetEvent> tick(const sim::SimClock& clock) {
    std::vector<NetEvent> produced;
    // Jobs come out in due order and the events of one job stay together, which the ads rely on
    // for sequences such as opened, impression, paid.
    for (Job& job : timeline_.takeDue(clock))
      for (NetEvent& ev : job()) produced.push_back(std::move(ev));
    return produced;
  }

 private:
  sim::Timeline<Job> timeline_;
};
#else
// The network's own thread. Jobs posted from the main thread wait on the worker's
// timeline; tick() hands the worker the main thread's clock, lets it run every job
// that is due, and returns what they produced. Jobs capture values only, never the
// main thread's state.
class Worker {
 public:
  Worker() : thread_([this] { run(); }) {}

  ~Worker() {
    {
      // The flag is set under the mutex so the worker cannot test its wait condition, miss the
      // change and sleep through the wake-up. Jobs still waiting are discarded, because run()
      // tests stop_ before it looks at the inbox.
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  void post(sim::SimClock::Due due, Job job) {
    // The due time is kept twice: here, where tick() reads it without the mutex, and with the job
    // in inbox_, which the worker drains. An entry missing here would make tick() skip a due job.
    posted_.push_back(due);
    {
      std::lock_guard lock(mutex_);
      inbox_.emplace_back(due, std::move(job));
    }
    wake_.notify_all();
  }

  std::vector<NetEvent> tick(const sim::SimClock& clock) {
    // The worker runs exactly the posted jobs that are due; when none is, it would
    // produce nothing, so the round trip to its thread (two wake-ups) is skipped.
    auto due = [&](const sim::SimClock::Due& d) { return clock.reached(d); };
    if (std::none_of(posted_.begin(), posted_.end(), due)) return {};
    // These times can go now because the worker is about to take the same jobs: it tests them with
    // the same reached() on a copy of the same clock.
    std::erase_if(posted_, due);
    std::unique_lock lock(mutex_);
    tickClock_ = clock;
    // Ticks are counted, not flagged: the worker treats ticksDone_ != ticksWanted_ as work to do.
    // With 6 ticks done, this asks for the 7th and sleeps until ticksDone_ is 7.
    const std::uint64_t wanted = ++ticksWanted_;
    wake_.notify_all();
    done_.wait(lock, [&] { return ticksDone_ == wanted; });
    // Emptying outbox_ while the lock is held keeps the next tick from returning these events a
    // second time.
    return std::exchange(outbox_, {});
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || !inbox_.empty() || ticksDone_ != ticksWanted_; });
      if (stop_) return;
      // Everything posted before a tick is on the timeline before that tick runs.
      for (auto& [due, job] : inbox_) timeline_.schedule(due, std::move(job));
      inbox_.clear();
      // A wake-up caused by a post alone ends here: the job is on the timeline, but no new clock
      // reading has come, so nothing is run until a tick asks.
      if (ticksDone_ == ticksWanted_) continue;
      // The clock and the tick number are copied while the mutex is held, since the jobs below run
      // without it.
      const sim::SimClock clock = tickClock_;
      const std::uint64_t wanted = ticksWanted_;
      lock.unlock();
      std::vector<NetEvent> produced;
      for (Job& job : timeline_.takeDue(clock))
        for (NetEvent& ev : job()) produced.push_back(std::move(ev));
      lock.lock();
      // The events and ticksDone_ change under one hold of the lock, so the main thread cannot see
      // the tick as done before its events are in outbox_.
      for (NetEvent& ev : produced) outbox_.push_back(std::move(ev));
      ticksDone_ = wanted;
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<std::pair<sim::SimClock::Due, Job>> inbox_;
  std::vector<NetEvent> outbox_;
  sim::SimClock tickClock_;
  std::uint64_t ticksWanted_ = 0;
  std::uint64_t ticksDone_ = 0;
  bool stop_ = false;
  std::vector<sim::SimClock::Due> posted_;  // main thread only: jobs posted and not yet run
  sim::Timeline<Job> timeline_;             // touched by the worker thread only
  std::thread thread_;                      // last, so it starts after everything above exists
};
#endif

const char* positionName(AdPosition p) {
  switch (p) {
    case AdPosition::Top: return "top";
    case AdPosition::Bottom: return "bottom";
    case AdPosition::TopLeft: return "top-left";
    case AdPosition::TopRight: return "top-right";
    case AdPosition::BottomLeft: return "bottom-left";
    case AdPosition::BottomRight: return "bottom-right";
    case AdPosition::Center: return "center";
  }
  // Reached for a value outside the listed positions; bannerRect() falls back to the top centre in
  // the same case.
  return "top";
}

ScreenRect bannerRect(const sim::ScreenMetrics& screen, AdSize size, AdPosition p) {
  float ax = 0.5f, ay = 0.0f;
  switch (p) {
    case AdPosition::Top: break;
    case AdPosition::Bottom: ay = 1; break;
    case AdPosition::TopLeft: ax = 0; break;
    case AdPosition::TopRight: ax = 1; break;
    case AdPosition::BottomLeft:
      ax = 0;
      ay = 1;
      break;
    case AdPosition::BottomRight:
      ax = 1;
      ay = 1;
      break;
    case AdPosition::Center: ay = 0.5f; break;
  }
  return sim::placeBox(screen, static_cast<float>(size.width), static_cast<float>(size.height), ax, ay);
}

// The result starts with a space when there is something to tell and is empty otherwise, so
// callers append it straight to a call record. Keywords a and b with the extra k = v give "
// keywords=a,b extras=k:v".
std::string describe(const AdRequest& request) {
  std::string out;
  if (!request.keywords.empty()) {
    out += " keywords=";
    for (std::size_t i = 0; i < request.keywords.size(); ++i) out += (i ? "," : "") + request.keywords[i];
  }
  if (!request.extras.empty()) {
    out += " extras=";
    bool first = true;
    for (const auto& [k, v] : request.extras) out += (std::exchange(first, false) ? "" : ",") + k + ":" + v;
  }
  return out;
}

NativeImage framedSquare(int size, std::uint32_t fill, std::uint32_t frame) {
  NativeImage img;
  img.width = img.height = size;
  img.rgba.reserve(static_cast<std::size_t>(size) * size * 4);
  // The border is a sixteenth of the side but at least one pixel: 4 pixels for a 64 pixel icon, 1
  // for a 16 pixel logo, and still 1 for anything smaller.
  const int edge = std::max(1, size / 16);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const bool border = x < edge || y < edge || x >= size - edge || y >= size - edge;
      const std::uint32_t c = border ? frame : fill;
      // The colour's bytes are written from the highest to the lowest, then a full alpha: 0x4FC3F7
      // becomes 4F, C3, F7, 255.
      img.rgba.push_back(static_cast<std::uint8_t>(c >> 16));
      img.rgba.push_back(static_cast<std::uint8_t>(c >> 8));
      img.rgba.push_back(static_cast<std::uint8_t>(c));
      img.rgba.push_back(255);
    }
  }
  return img;
}

// Runs on the worker: the creative of the serial-th native ad of an ad unit.
NativeContent makeNativeContent(std::uint64_t serial) {
  static constexpr std::uint32_t kColours[] = {0x4FC3F7, 0xF48FB1, 0xAED581, 0xFFD54F};
  NativeContent c;
  c.headline = "Test native ad " + std::to_string(serial);
  c.body = "A sample creative from the simulated network.";
  c.advertiser = "Test Advertiser";
  c.callToAction = "Install";
  // The divisor must equal the length of kColours. A loader's serials start at 1, so its first ad
  // takes the second colour and its fifth ad takes that colour again.
  c.icon = framedSquare(64, kColours[serial % 4], 0x37474F);
  c.adChoices = framedSquare(16, 0xFFFFFF, 0x0288D1);
  return c;
}

const char* cardTitle(CardKind kind) {
  switch (kind) {
    case CardKind::Interstitial: return "Test interstitial";
    case CardKind::Rewarded: return "Test rewarded video";
    case CardKind::RewardedInterstitial: return "Test rewarded interstitial";
    case CardKind::AppOpen: return "Test app open ad";
  }
  return "Test ad";
}

// Decides both whether an opened card gets a countdown and whether a reward is scheduled for it,
// so the two cannot disagree.
bool earnsReward(CardKind kind) { return kind == CardKind::Rewarded || kind == CardKind::RewardedInterstitial; }

// The part of every simulated ad object that the network delivers events to.
struct SimObject {
  virtual ~SimObject() = default;
  virtual void deliver(const NetEvent& ev) = 0;
};

class SimBanner;
class SimNativeAd;

}  // namespace

// ---------------------------------------------------------------------------
// The network's state. Owned by the SDK object; ad objects reach it through weak
// references, so an ad that outlives the SDK finds it gone and does nothing.

struct SimulatedPrimaryAdSdk::Core : std::enable_shared_from_this<Core> {
  explicit Core(SimulatedPrimarySettings s) : settings(std::move(s)) {}

  // A load for which no ad object exists yet: the ad is built when the answer arrives. The format
  // tells which of the two callbacks applies, and the behaviour resolved at the call is kept so
  // that the later show follows it.
  struct PendingLoad {
    AdFormat format;
    std::string adUnitId;
    SimulatedPrimaryBehaviour behaviour;
    RewardedInterstitialLoadCallback rewardedInterstitial;
    AppOpenLoadCallback appOpen;
  };

  // The full-screen ad being shown: from show() until closed or failed.
  struct Showing {
    std::uint64_t owner = 0;
    // Tells this show from earlier ones, including earlier shows of the same ad object, whose
    // events may still be waiting on the timeline.
    std::uint64_t session = 0;
    CardKind kind = CardKind::Interstitial;
    std::string adUnitId;
    sim::RewardOutcome outcome = sim::RewardOutcome::Earned;
    bool opened = false;  // on screen; before that the show is only requested
    bool earned = false;
    // This and countdown are filled in when the Opened event is delivered; overlay() derives the
    // remaining seconds from them.
    double openedAt = 0;
    double countdown = 0;
  };

  SimulatedPrimarySettings settings;
  // Scripted answers for single loads, by ad unit id. A load takes one from the front, before the
  // standing settings are consulted.
  std::map<std::string, std::deque<SimulatedPrimaryBehaviour>> queued;
  RequestConfiguration requestConfig;
  bool pauseOnBackground = false;
  std::vector<std::string> calls;
  sim::SimClock clock;
  const std::thread::id owner = std::this_thread::get_id();
  bool shutDown = false;  // the SDK object is gone

  // Raw pointers, not owned: the ads belong to the game. An ad enters in its constructor and
  // leaves in release(), which therefore has to run before the ad's memory goes.
  std::unordered_map<std::uint64_t, SimObject*> objects;
  // Kept beside objects because overlay(), tap() and the impression pass need banner methods that
  // SimObject lacks. The order lets tap() try the newest banner first.
  std::map<std::uint64_t, SimBanner*> banners;  // by id, which is creation order
  std::map<std::uint64_t, SimNativeAd*> natives;
  // The callbacks wait here on the main thread while the job carries just the id, so the worker
  // does not touch the game's closures.
  std::unordered_map<std::uint64_t, InitializationCallback> inits;
  std::unordered_map<std::uint64_t, PendingLoad> pendingLoads;
  std::optional<Showing> showing;
  // Shared by ad objects, pending loads and initialisations: deliver() looks an id up in
  // pendingLoads before objects, so the same number must not appear in both.
  std::uint64_t nextId = 1;
  // Starts at 1 because a token of 0 means an event that belongs to no show.
  std::uint64_t nextSession = 1;

  Worker worker;  // destroyed first: joins the thread before the state above goes

  // The owner is the thread that constructed Core. This is an assert, so the check exists in
  // builds that keep assertions on.
  void checkThread() const { assert(std::this_thread::get_id() == owner && "the ad network is used from one thread only"); }
  void record(std::string line) { appendBounded(calls, std::move(line), kCallRecordCapacity); }

  std::uint64_t add(SimObject* object) {
    const std::uint64_t id = nextId++;
    objects[id] = object;
    return id;
  }

  void remove(std::uint64_t id) {
    objects.erase(id);
    banners.erase(id);
    natives.erase(id);
    // Destroying the ad on screen ends its show. Its reward and close events may still be on their
    // way, but they no longer match a show and are ignored; without this the slot would stay taken
    // and block other ads.
    if (showing && showing->owner == id) showing.reset();
  }

  // after() puts the due time at least one frame ahead, so work posted by a handler during pump()
  // is answered by a later pump, not the current one.
  void post(sim::Latency latency, Job job) { worker.post(clock.after(latency), std::move(job)); }
  void post(sim::Latency latency, std::vector<NetEvent> events) {
    post(latency, [events = std::move(events)] { return events; });
  }

  // The first match wins: a queued one-off, then the ad unit's setting, then the format's, then
  // the defaults. A queued entry is used up by this call, so with one queued failure the first
  // load fails and the second follows the settings.
  SimulatedPrimaryBehaviour resolve(AdFormat format, const std::string& adUnitId) {
    if (auto q = queued.find(adUnitId); q != queued.end() && !q->second.empty()) {
      SimulatedPrimaryBehaviour b = std::move(q->second.front());
      q->second.pop_front();
      return b;
    }
    if (auto u = settings.adUnits.find(adUnitId); u != settings.adUnits.end()) return u->second;
    if (auto f = settings.formats.find(format); f != settings.formats.end()) return f->second;
    return settings.defaults;
  }

  // Starts a load whose answer goes to target (with token); returns the behaviour
  // the answer and the filled ad follow.
  SimulatedPrimaryBehaviour startLoad(AdFormat format, std::uint64_t target, std::uint64_t token,
                                      const std::string& adUnitId, std::uint64_t nativeSerial = 0) {
    // Resolved before the other checks, so a queued behaviour is consumed even when the load then
    // fails for an empty ad unit id or for being offline.
    SimulatedPrimaryBehaviour b = resolve(format, adUnitId);
    // The values that decide the answer are captured now: going offline or changing a behaviour
    // while the load is in flight does not alter it. An empty ad unit id outranks being offline,
    // and both outrank a scripted error.
    post(b.loadLatency,
         [target, token, format, nativeSerial, online = settings.online, emptyUnit = adUnitId.empty(), error = b.loadError] {
           NetEvent ev = event(Ev::Loaded, target, token);
           if (emptyUnit) {
             ev.kind = Ev::LoadFailed;
             ev.error = {load_error::InvalidRequest, kDomain, "Invalid request: the ad unit id is empty."};
           } else if (!online) {
             ev.kind = Ev::LoadFailed;
             ev.error = {load_error::NetworkError, kDomain, "Network error."};
           } else if (error) {
             ev.kind = Ev::LoadFailed;
             ev.error = *error;
           } else if (format == AdFormat::Native) {
             ev.native = makeNativeContent(nativeSerial);
           }
           return std::vector<NetEvent>{ev};
         });
    return b;
  }

  // Shows a full-screen ad for owner unless blocker says why it cannot; true when
  // the show started. The answer (on screen, or the show failure) comes later.
  bool requestShow(std::uint64_t ownerId, CardKind kind, const std::string& adUnitId, const SimulatedPrimaryBehaviour& b,
                   std::optional<AdError> blocker) {
    // A reason the ad found itself is kept, so calling show() again on the ad whose card is up
    // reports a reused ad, not another ad showing.
    if (!blocker && showing) blocker = AdError{show_error::AnotherAdShowing, kDomain, "Another ad is already showing."};
    if (blocker) {
      // A refused show has no session, so its event carries token 0. deliver() then passes it to
      // the ad without touching the show that is in progress.
      NetEvent ev = event(Ev::ShowFailed, ownerId);
      ev.error = *blocker;
      post(settings.showLatency, {ev});
      return false;
    }
    // The slot is taken now, although the card opens some pumps later, so a second ad shown in the
    // same frame is refused. If the show fails, deliver() frees the slot again.
    const std::uint64_t session = nextSession++;
    Showing s;
    s.owner = ownerId;
    s.session = session;
    s.kind = kind;
    s.adUnitId = adUnitId;
    s.outcome = b.outcome;
    showing = s;
    post(settings.showLatency, [ownerId, session, error = b.showError, value = settings.paidValue] {
      if (error) {
        NetEvent ev = event(Ev::ShowFailed, ownerId, session);
        ev.error = *error;
        return std::vector<NetEvent>{ev};
      }
      NetEvent paid = event(Ev::Paid, ownerId, session);
      paid.value = value;
      // One job returns the three events, so they are delivered within one pump and in this order.
      return std::vector<NetEvent>{event(Ev::Opened, ownerId, session), event(Ev::Impression, ownerId, session), paid};
    });
    return true;
  }

  // Once a card is on screen: its reward when the countdown ends, and the
  // simulated viewer's close.
  void startViewer(const Showing& s) {
    if (earnsReward(s.kind) && s.outcome == sim::RewardOutcome::Earned) {
      NetEvent ev = event(Ev::Rewarded, s.owner, s.session);
      ev.reward = settings.reward;
      post({1, s.countdown}, {ev});
    }
    if (settings.autoClose.enabled) {
      const double after =
          s.outcome == sim::RewardOutcome::Skipped ? settings.autoClose.seconds : s.countdown + settings.autoClose.seconds;
      // Posted after the reward on purpose: with autoClose.seconds at 0 both fall due at the same
      // time, and the timeline's tie rule then delivers the reward while the show still exists.
      post({1, after}, {event(Ev::Closed, s.owner, s.session)});
    }
  }

  // Filters out leftovers of other shows. A close posted for session 3 is ignored once session 4
  // is showing, and when a tap and the automatic close both post a Closed, the second finds
  // nothing to match.
  bool matchesShowing(const NetEvent& ev) const {
    return showing && showing->session == ev.token && showing->owner == ev.target;
  }

  // These three are defined further down because they construct ads or call their methods, and the
  // ad classes are complete only after Core.
  void completePendingLoad(PendingLoad& load, const NetEvent& ev);
  void deliver(const NetEvent& ev);
  void postBannerImpressions();
};

namespace {

using Core = SimulatedPrimaryAdSdk::Core;

// Lifetime shared by every simulated ad object: registration with the network,
// the live check, and release on destroy() or destruction.
class SimAdBase : public SimObject {
 protected:
  // add() just stores the pointer. The object is still being built here, so nothing may call into
  // it until its constructor has finished; its events come from pump().
  SimAdBase(const std::shared_ptr<Core>& core, std::string adUnitId)
      : core_(core), adUnitId_(std::move(adUnitId)), id_(core->add(this)) {}

  // The network, or null when the ad was destroyed or the SDK is gone.
  std::shared_ptr<Core> live() const {
    // The returned pointer keeps Core alive for as long as the caller holds it, so callers test it
    // once and then use it freely.
    std::shared_ptr<Core> c = core_.lock();
    if (!c || c->shutDown || destroyed_) return nullptr;
    c->checkThread();
    return c;
  }

  // Works once, so destroy() followed by the destructor is allowed. It locks core_ itself instead
  // of calling live(), because the ad must leave Core's maps even when shutDown is already set.
  // The final classes call it from their destructors, while their own members still exist.
  void release() {
    if (destroyed_) return;
    destroyed_ = true;
    if (std::shared_ptr<Core> c = core_.lock()) c->remove(id_);
  }

  std::weak_ptr<Core> core_;
  std::string adUnitId_;
  std::uint64_t id_;
  bool destroyed_ = false;
};

class SimBanner final : public BannerView, public SimAdBase {
 public:
  SimBanner(const std::shared_ptr<Core>& core, std::string adUnitId, AdSize size, AdPosition position)
      : SimAdBase(core, std::move(adUnitId)), size_(size), position_(position) {
    core->banners[id_] = this;
  }
  ~SimBanner() override { release(); }

  const std::string& adUnitId() const override { return adUnitId_; }
  AdSize size() const override { return size_; }
  AdPosition position() const override { return position_; }

  void loadAd(const AdRequest& request) override {
    if (auto c = live()) {
      c->record("load banner " + adUnitId_ + describe(request));
      // Raising generation_ makes the answers to earlier loads stale. loaded_ is left alone, so a
      // banner already on screen stays there while its refresh is pending.
      c->startLoad(AdFormat::Banner, id_, ++generation_, adUnitId_);
    }
  }
  void show() override {
    if (auto c = live()) {
      c->record("show banner " + adUnitId_);
      visible_ = true;
    }
  }
  void hide() override {
    if (auto c = live()) {
      c->record("hide banner " + adUnitId_);
      visible_ = false;
    }
  }
  void destroy() override {
    // Recorded while the ad is live, so a second destroy() adds no second line to the call record.
    if (auto c = live()) c->record("destroy banner " + adUnitId_);
    release();
  }

  bool onScreen() const { return !destroyed_ && loaded_ && visible_; }
  std::uint64_t id() const { return id_; }
  ScreenRect rect(const sim::ScreenMetrics& screen) const { return bannerRect(screen, size_, position_); }
  // The order of the two tests matters: the flag is set only when the banner is on screen, so a
  // hidden banner keeps its impression until it is shown.
  bool takeImpression() { return onScreen() && !std::exchange(impressionPosted_, true); }

  void deliver(const NetEvent& ev) override {
    switch (ev.kind) {
      case Ev::Loaded:
        if (ev.token != generation_) return;  // an earlier load, superseded
        loaded_ = true;
        // A refreshed creative earns an impression of its own: the next pass of
        // postBannerImpressions() that finds the banner on screen posts it.
        impressionPosted_ = false;
        // The state is complete before the handlers run, since one of them may hide, reload or
        // destroy the banner.
        onAdLoaded.emit();
        break;
      case Ev::LoadFailed:
        // A failed refresh does not clear loaded_: the creative from the earlier load stays on
        // screen.
        if (ev.token == generation_) onAdFailedToLoad.emit(ev.error);
        break;
      case Ev::Opened: onAdOpening.emit(); break;
      case Ev::Closed: onAdClosed.emit(); break;
      case Ev::Clicked: onAdClicked.emit(); break;
      case Ev::Impression: onAdImpression.emit(); break;
      case Ev::Paid: onPaid.emit(ev.value); break;
      default: break;
    }
  }

 private:
  AdSize size_;
  AdPosition position_;
  std::uint64_t generation_ = 0;
  bool loaded_ = false;
  bool visible_ = true;  // a banner shows itself once loaded unless hidden
  bool impressionPosted_ = false;
};

// Shared by the four full-screen formats: loading state and the single show.
class SimFullScreenBase : public SimAdBase {
 protected:
  SimFullScreenBase(const std::shared_ptr<Core>& core, std::string adUnitId, std::string name, CardKind kind,
                    AdFormat format)
      : SimAdBase(core, std::move(adUnitId)), name_(std::move(name)), kind_(kind), format_(format) {}

  void load(const AdRequest& request) {
    if (auto c = live()) {
      c->record("load " + name_ + " " + adUnitId_ + describe(request));
      // Unlike a banner, a full-screen ad stops being ready while it reloads. Clearing used_ is
      // what lets the same object be shown again once the new answer is in.
      loaded_ = false;
      used_ = false;
      behaviour_ = c->startLoad(format_, id_, ++generation_, adUnitId_);
    }
  }

  void showOnce() {
    auto c = live();
    if (!c) return;
    c->record("show " + name_ + " " + adUnitId_);
    std::optional<AdError> blocker;
    // Tested before loaded_, because a shown ad has loaded_ false as well and would otherwise be
    // reported as not ready.
    if (used_) blocker = AdError{show_error::AdReused, kDomain, "The ad has already been shown."};
    else if (!loaded_) blocker = AdError{show_error::AdNotReady, kDomain, "The ad is not ready to show."};
    // The ad is spent as soon as its show starts, even if a scripted showError fails it later. A
    // refused show changes neither flag, so an ad blocked by another one can be shown once that
    // one has closed.
    if (c->requestShow(id_, kind_, adUnitId_, behaviour_, blocker)) {
      loaded_ = false;
      used_ = true;
    }
  }

  void destroyAd() {
    if (auto c = live()) c->record("destroy " + name_ + " " + adUnitId_);
    release();
  }

  // Applies a load answer; false when it belongs to a superseded load.
  bool applyLoad(const NetEvent& ev) {
    if (ev.token != generation_) return false;
    // Set before the handlers are called, so isLoaded() already gives the new state inside
    // onAdLoaded and onAdFailedToLoad.
    loaded_ = ev.kind == Ev::Loaded;
    return true;
  }

  // Hands the event to the ad's handlers (a handler may destroy the ad, so
  // nothing is touched after one ran); the reward is the caller's.
  void deliverTo(FullScreenAdEvents& ad, const NetEvent& ev) {
    switch (ev.kind) {
      case Ev::Loaded:
        if (applyLoad(ev)) ad.onAdLoaded.emit();
        break;
      case Ev::LoadFailed:
        if (applyLoad(ev)) ad.onAdFailedToLoad.emit(ev.error);
        break;
      case Ev::Opened: ad.onAdOpening.emit(); break;
      case Ev::ShowFailed: ad.onAdFailedToShow.emit(ev.error); break;
      case Ev::Closed: ad.onAdClosed.emit(); break;
      case Ev::Clicked: ad.onAdClicked.emit(); break;
      case Ev::Impression: ad.onAdImpression.emit(); break;
      case Ev::Paid: ad.onPaid.emit(ev.value); break;
      default: break;
    }
  }
  // The variant for ads that reach the game already loaded. They get no load events, so it reads
  // no generation and changes no state, which is why it can be static.
  static void deliverTo(PresentedAdEvents& ad, const NetEvent& ev) {
    switch (ev.kind) {
      case Ev::Opened: ad.onAdPresented.emit(); break;
      case Ev::ShowFailed: ad.onAdFailedToPresent.emit(ev.error); break;
      case Ev::Closed: ad.onAdDismissed.emit(); break;
      case Ev::Clicked: ad.onAdClicked.emit(); break;
      case Ev::Impression: ad.onAdImpression.emit(); break;
      case Ev::Paid: ad.onPaid.emit(ev.value); break;
      default: break;
    }
  }

  std::string name_;
  CardKind kind_;
  AdFormat format_;
  SimulatedPrimaryBehaviour behaviour_;
  std::uint64_t generation_ = 0;
  bool loaded_ = false;
  bool used_ = false;
};

class SimInterstitial final : public InterstitialAd, public SimFullScreenBase {
 public:
  SimInterstitial(const std::shared_ptr<Core>& core, std::string adUnitId)
      : SimFullScreenBase(core, std::move(adUnitId), "interstitial", CardKind::Interstitial, AdFormat::Interstitial) {}
  ~SimInterstitial() override { release(); }

  const std::string& adUnitId() const override { return adUnitId_; }
  void loadAd(const AdRequest& request) override { load(request); }
  bool isLoaded() const override { return loaded_ && !destroyed_; }
  void show() override { showOnce(); }
  void destroy() override { destroyAd(); }

  void deliver(const NetEvent& ev) override { deliverTo(*this, ev); }
};

class SimRewarded final : public RewardedAd, public SimFullScreenBase {
 public:
  SimRewarded(const std::shared_ptr<Core>& core, std::string adUnitId)
      : SimFullScreenBase(core, std::move(adUnitId), "rewarded", CardKind::Rewarded, AdFormat::Rewarded) {}
  ~SimRewarded() override { release(); }

  const std::string& adUnitId() const override { return adUnitId_; }
  void loadAd(const AdRequest& request) override { load(request); }
  bool isLoaded() const override { return loaded_ && !destroyed_; }
  void show() override { showOnce(); }
  void destroy() override { destroyAd(); }

  void deliver(const NetEvent& ev) override {
    if (ev.kind == Ev::Rewarded) onUserEarnedReward.emit(ev.reward);
    else deliverTo(*this, ev);
  }
};

class SimRewardedInterstitial final : public RewardedInterstitialAd, public SimFullScreenBase {
 public:
  SimRewardedInterstitial(const std::shared_ptr<Core>& core, std::string adUnitId,
                          const SimulatedPrimaryBehaviour& behaviour)
      : SimFullScreenBase(core, std::move(adUnitId), "rewarded interstitial", CardKind::RewardedInterstitial,
                          AdFormat::RewardedInterstitial) {
    // The ad is built from a successful answer, so it starts out loaded, with the behaviour that
    // load resolved. It offers no way to load again, so once a show has started, a further one is
    // refused as reused.
    behaviour_ = behaviour;
    loaded_ = true;
  }
  ~SimRewardedInterstitial() override { release(); }

  const std::string& adUnitId() const override { return adUnitId_; }
  void show(RewardCallback rewardCallback) override {
    // Checked before the callback is stored, so a destroyed ad does not keep a closure, and
    // whatever it captured, for a show that cannot happen.
    if (!live()) return;
    rewardCallback_ = std::move(rewardCallback);
    showOnce();
  }
  void destroy() override { destroyAd(); }

  void deliver(const NetEvent& ev) override {
    if (ev.kind != Ev::Rewarded) return deliverTo(*this, ev);
    if (rewardCallback_) {
      // The call uses a copy because destroying the ad also destroys rewardCallback_, and a
      // function must not be destroyed while it runs.
      RewardCallback callback = rewardCallback_;  // may destroy this ad
      callback(ev.reward);
    }
  }

 private:
  RewardCallback rewardCallback_;
};

class SimAppOpen final : public AppOpenAd, public SimFullScreenBase {
 public:
  SimAppOpen(const std::shared_ptr<Core>& core, std::string adUnitId, const SimulatedPrimaryBehaviour& behaviour)
      : SimFullScreenBase(core, std::move(adUnitId), "app open", CardKind::AppOpen, AdFormat::AppOpen) {
    behaviour_ = behaviour;
    loaded_ = true;
  }
  ~SimAppOpen() override { release(); }

  const std::string& adUnitId() const override { return adUnitId_; }
  void show() override { showOnce(); }
  void destroy() override { destroyAd(); }

  void deliver(const NetEvent& ev) override { deliverTo(*this, ev); }
};

class SimNativeAd final : public NativeAd, public SimAdBase {
 public:
  SimNativeAd(const std::shared_ptr<Core>& core, std::string adUnitId, NativeContent content)
      : SimAdBase(core, std::move(adUnitId)), content_(std::move(content)) {
    core->natives[id_] = this;
  }
  ~SimNativeAd() override { release(); }

  const std::string& adUnitId() const override { return adUnitId_; }
  const std::string& headline() const override { return content_.headline; }
  const std::string& body() const override { return content_.body; }
  const std::string& advertiser() const override { return content_.advertiser; }
  const std::string& callToAction() const override { return content_.callToAction; }
  const NativeImage& icon() const override { return content_.icon; }
  const NativeImage& adChoicesLogo() const override { return content_.adChoices; }

  bool registerIconImage(NativeAssetView view) override { return enrol("icon", std::move(view)); }
  bool registerAdChoicesLogo(NativeAssetView view) override { return enrol("ad choices", std::move(view)); }
  bool registerHeadlineText(NativeAssetView view) override { return enrol("headline", std::move(view)); }
  bool registerCallToActionText(NativeAssetView view) override { return enrol("call to action", std::move(view)); }
  bool registerAdvertiserText(NativeAssetView view) override { return enrol("advertiser", std::move(view)); }

  // Whether a tap at p lands on one of the registered views as they are now.
  bool hit(ScreenPoint p) const {
    for (const NativeAssetView& view : views_) {
      // Bounds are asked for at the tap, so a view that has moved is tested where it is now, and
      // one that reports no bounds is passed over.
      const std::optional<ScreenRect> bounds = view.screenBounds();
      if (bounds && bounds->contains(p)) return true;
    }
    return false;
  }

  void deliver(const NetEvent& ev) override {
    switch (ev.kind) {
      case Ev::Clicked: onAdClicked.emit(); break;
      case Ev::Impression: onAdImpression.emit(); break;
      case Ev::Paid: onPaid.emit(ev.value); break;
      default: break;
    }
  }

 private:
  bool enrol(const char* asset, NativeAssetView view) {
    auto c = live();
    // A view without a bounds function is refused here because hit() calls that function without
    // testing it.
    if (!c || !view.screenBounds) return false;
    c->record(std::string("register native ") + asset + " " + adUnitId_);
    views_.push_back(std::move(view));
    // The first registered view counts as the ad being seen. Registering icon, headline and
    // advertiser gives three views that take taps but one impression and one paid event, due at
    // the next pump.
    if (!std::exchange(impressionPosted_, true)) {
      NetEvent paid = event(Ev::Paid, id_);
      paid.value = c->settings.paidValue;
      c->post({1, 0}, {event(Ev::Impression, id_), paid});
    }
    return true;
  }

  NativeContent content_;
  std::vector<NativeAssetView> views_;
  bool impressionPosted_ = false;
};

class SimNativeLoader final : public NativeAdLoader, public SimAdBase {
 public:
  SimNativeLoader(const std::shared_ptr<Core>& core, std::string adUnitId) : SimAdBase(core, std::move(adUnitId)) {}
  ~SimNativeLoader() override { release(); }

  const std::string& adUnitId() const override { return adUnitId_; }
  void loadAd(const AdRequest& request) override {
    if (auto c = live()) {
      c->record("load native " + adUnitId_ + describe(request));
      // Token 0 because loads do not supersede each other: three calls in a row get three answers.
      // The serial goes up with each live call, so a failed load leaves a gap in the ads'
      // numbering.
      c->startLoad(AdFormat::Native, id_, 0, adUnitId_, ++served_);
    }
  }

  void deliver(const NetEvent& ev) override {
    if (ev.kind == Ev::LoadFailed) {
      onAdFailedToLoad.emit(ev.error);
    } else if (ev.kind == Ev::Loaded) {
      std::shared_ptr<Core> c = core_.lock();
      if (!c) return;
      // The local pointer is the sole owner until a handler copies it. If none does, the ad is
      // destroyed on return and unregisters itself.
      const std::shared_ptr<NativeAd> ad = std::make_shared<SimNativeAd>(c, adUnitId_, ev.native);
      onNativeAdLoaded.emit(ad);
    }
  }

 private:
  std::uint64_t served_ = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// Delivery on the main thread.

void Core::completePendingLoad(PendingLoad& load, const NetEvent& ev) {
  const std::shared_ptr<Core> self = shared_from_this();
  if (load.format == AdFormat::RewardedInterstitial) {
    // Without a callback there is nobody to take ownership, so no ad is built.
    if (!load.rewardedInterstitial) return;
    if (ev.kind == Ev::LoadFailed) {
      // The callback receives either an ad or an error: null with the error on failure, and the ad
      // with an empty error on success.
      load.rewardedInterstitial(nullptr, ev.error);
    } else {
      load.rewardedInterstitial(std::make_unique<SimRewardedInterstitial>(self, load.adUnitId, load.behaviour),
                                std::nullopt);
    }
  } else {
    if (!load.appOpen) return;
    if (ev.kind == Ev::LoadFailed) load.appOpen(nullptr, ev.error);
    else load.appOpen(std::make_unique<SimAppOpen>(self, load.adUnitId, load.behaviour), std::nullopt);
  }
}

// Updates the network's own state first and calls the ad's handlers last. A return drops the event
// or ends its handling here; a break sends it on to the ad object.
void Core::deliver(const NetEvent& ev) {
  switch (ev.kind) {
    case Ev::Initialized: {
      auto it = inits.find(ev.target);
      if (it == inits.end()) return;
      // Moved out and erased before the call, because the callback may call initialize() again and
      // change the map, which would invalidate the iterator.
      InitializationCallback callback = std::move(it->second);
      inits.erase(it);
      if (callback) callback(ev.status);
      return;
    }
    case Ev::Loaded:
    case Ev::LoadFailed:
      if (auto it = pendingLoads.find(ev.target); it != pendingLoads.end()) {
        // Taken out first for the same reason: the callback may start another load, which inserts
        // into pendingLoads.
        PendingLoad load = std::move(it->second);
        pendingLoads.erase(it);
        completePendingLoad(load, ev);
        return;
      }
      break;
    case Ev::Opened:
      if (!matchesShowing(ev)) return;
      showing->opened = true;
      // The countdown is measured from the pump that delivers the event. The clock stands still
      // within a pump, so the reward posted by startViewer() is timed from the same reading.
      showing->openedAt = clock.seconds;
      showing->countdown = earnsReward(showing->kind) ? settings.rewardSeconds : 0;
      // Runs before the ad's handlers. If one of them destroys the ad, remove() clears showing,
      // and the reward and close posted here are ignored when they come.
      startViewer(*showing);
      break;
    case Ev::ShowFailed:
      if (ev.token != 0) {  // a started show that failed; a refused one has no session
        if (!matchesShowing(ev)) return;
        // Freed before the failure handler runs, so that handler can show another ad at once.
        showing.reset();
      }
      break;
    case Ev::Rewarded:
      // A reward counts for the current show, once, and after its card has opened. A viewer who
      // closed early has already cleared showing, so the late reward stops here.
      if (!matchesShowing(ev) || !showing->opened || showing->earned) return;
      showing->earned = true;
      break;
    case Ev::Closed:
      if (!matchesShowing(ev)) return;
      // Cleared before the close handler runs, so a game that shows its next ad from that handler
      // is not told another one is showing.
      showing.reset();
      break;
    case Ev::Clicked:
      // Clicks on banners and native ads carry token 0 and pass whether or not a card is up.
      if (ev.token != 0 && !matchesShowing(ev)) return;
      break;
    case Ev::Impression:
    case Ev::Paid: break;
  }
  // Looked up again for each event, since a handler of the previous one may have destroyed this
  // ad. A missing id means the event has no receiver any more.
  if (auto it = objects.find(ev.target); it != objects.end()) it->second->deliver(ev);
}

// pump() calls this after its events, so a banner that its own load handler hid is not counted,
// and a visible one gets its impression at the next pump at the earliest.
void Core::postBannerImpressions() {
  for (auto& [id, banner] : banners) {
    if (!banner->takeImpression()) continue;
    NetEvent paid = event(Ev::Paid, id);
    paid.value = settings.paidValue;
    post({1, 0}, {event(Ev::Impression, id), paid});
  }
}

// ---------------------------------------------------------------------------
// The SDK's calls: behaviours, then SimulatedPrimaryAdSdk itself.

SimulatedPrimaryBehaviour SimulatedPrimaryBehaviour::fill(sim::Latency latency) {
  SimulatedPrimaryBehaviour b;
  b.loadLatency = latency;
  return b;
}

SimulatedPrimaryBehaviour SimulatedPrimaryBehaviour::noFill(sim::Latency latency) {
  SimulatedPrimaryBehaviour b = fill(latency);
  b.loadError = AdError{load_error::NoFill, kDomain, "No fill."};
  return b;
}

SimulatedPrimaryBehaviour SimulatedPrimaryBehaviour::failsToShow(sim::Latency latency) {
  SimulatedPrimaryBehaviour b = fill(latency);
  // The load still succeeds; requestShow() captures this error and the ad reports it after the
  // show latency.
  b.showError = AdError{show_error::InternalError, kDomain, "The ad failed to show."};
  return b;
}

SimulatedPrimaryBehaviour SimulatedPrimaryBehaviour::withOutcome(sim::RewardOutcome outcome, sim::Latency latency) {
  SimulatedPrimaryBehaviour b = fill(latency);
  b.outcome = outcome;
  return b;
}

SimulatedPrimaryAdSdk::SimulatedPrimaryAdSdk(SimulatedPrimarySettings settings)
    : core_(std::make_shared<Core>(std::move(settings))) {}

SimulatedPrimaryAdSdk::~SimulatedPrimaryAdSdk() {
  // A pump running this destructor from a callback still holds the state; it
  // sees shutDown and stops delivering.
  core_->shutDown = true;
}

void SimulatedPrimaryAdSdk::initialize(InitializationCallback onComplete) {
  core_->checkThread();
  core_->record("initialize");
  const std::uint64_t id = core_->nextId++;
  core_->inits[id] = std::move(onComplete);
  // The connection state is captured at the call, so the answer reflects that moment even if
  // setOnline() changes it before the answer is due.
  core_->post(core_->settings.initLatency, [id, online = core_->settings.online] {
    NetEvent ev = event(Ev::Initialized, id);
    AdapterStatus status;
    status.state = online ? AdapterStatus::State::Ready : AdapterStatus::State::NotReady;
    status.description = online ? "Ready." : "No connection.";
    status.latencyMillis = online ? 12 : 0;
    ev.status.adapters["SimulatedPrimaryNetwork"] = status;
    return std::vector<NetEvent>{ev};
  });
}

void SimulatedPrimaryAdSdk::setRequestConfiguration(const RequestConfiguration& configuration) {
  core_->checkThread();
  core_->record("set request configuration");
  core_->requestConfig = configuration;
}

const RequestConfiguration& SimulatedPrimaryAdSdk::requestConfiguration() const { return core_->requestConfig; }

void SimulatedPrimaryAdSdk::setAppPauseOnBackground(bool pause) {
  core_->checkThread();
  core_->record(std::string("set app pause on background ") + (pause ? "on" : "off"));
  core_->pauseOnBackground = pause;
}

std::unique_ptr<BannerView> SimulatedPrimaryAdSdk::createBannerView(const std::string& adUnitId, AdSize size,
                                                                    AdPosition position) {
  core_->checkThread();
  core_->record("create banner " + adUnitId + " " + std::to_string(size.width) + "x" + std::to_string(size.height) + " " +
                positionName(position));
  return std::make_unique<SimBanner>(core_, adUnitId, size, position);
}

std::unique_ptr<InterstitialAd> SimulatedPrimaryAdSdk::createInterstitialAd(const std::string& adUnitId) {
  core_->checkThread();
  core_->record("create interstitial " + adUnitId);
  return std::make_unique<SimInterstitial>(core_, adUnitId);
}

std::unique_ptr<RewardedAd> SimulatedPrimaryAdSdk::createRewardedAd(const std::string& adUnitId) {
  core_->checkThread();
  core_->record("create rewarded " + adUnitId);
  return std::make_unique<SimRewarded>(core_, adUnitId);
}

void SimulatedPrimaryAdSdk::loadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                                       RewardedInterstitialLoadCallback callback) {
  core_->checkThread();
  core_->record("load rewarded interstitial " + adUnitId + describe(request));
  const std::uint64_t id = core_->nextId++;
  // The fields go in declaration order: behaviour is filled in on the next line, and the app open
  // callback stays empty.
  Core::PendingLoad load{AdFormat::RewardedInterstitial, adUnitId, {}, std::move(callback), {}};
  load.behaviour = core_->startLoad(AdFormat::RewardedInterstitial, id, 0, adUnitId);
  // Storing the load after starting it is early enough, because the answer cannot arrive before
  // the next pump.
  core_->pendingLoads.emplace(id, std::move(load));
}

void SimulatedPrimaryAdSdk::loadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation,
                                          const AdRequest& request, AppOpenLoadCallback callback) {
  core_->checkThread();
  core_->record("load app open " + adUnitId + (orientation == ScreenOrientation::Portrait ? " portrait" : " landscape") +
                describe(request));
  const std::uint64_t id = core_->nextId++;
  // The app open callback is the last field; the empty one before it belongs to rewarded
  // interstitials.
  Core::PendingLoad load{AdFormat::AppOpen, adUnitId, {}, {}, std::move(callback)};
  load.behaviour = core_->startLoad(AdFormat::AppOpen, id, 0, adUnitId);
  core_->pendingLoads.emplace(id, std::move(load));
}

std::unique_ptr<NativeAdLoader> SimulatedPrimaryAdSdk::createNativeAdLoader(const std::string& adUnitId) {
  core_->checkThread();
  core_->record("create native loader " + adUnitId);
  return std::make_unique<SimNativeLoader>(core_, adUnitId);
}

void SimulatedPrimaryAdSdk::pump(double realDtSeconds) {
  const std::shared_ptr<Core> core = core_;  // survives a callback that destroys the SDK
  core->checkThread();
  core->clock.advance(realDtSeconds);
  // tick() returns a list of its own, so calls made by handlers do not disturb the loop; whatever
  // they post waits for a later pump.
  for (const NetEvent& ev : core->worker.tick(core->clock)) {
    // A handler of the previous event may have destroyed the SDK; the events left in the list are
    // then dropped.
    if (core->shutDown) return;
    core->deliver(ev);
  }
  if (!core->shutDown) core->postBannerImpressions();
}

AdOverlay SimulatedPrimaryAdSdk::overlay() const {
  const Core& c = *core_;
  AdOverlay out;
  for (const auto& [id, banner] : c.banners) {
    if (!banner->onScreen()) continue;
    const AdSize size = banner->size();
    out.banners.push_back({banner->adUnitId(), banner->rect(c.settings.screen),
                           "Test Ad " + std::to_string(size.width) + "x" + std::to_string(size.height)});
  }
  // A show that is requested but not yet open has no card, in line with tap(), which does not let
  // it take taps.
  if (c.showing && c.showing->opened) {
    const Core::Showing& s = *c.showing;
    FullScreenCard card;
    card.kind = s.kind;
    card.adUnitId = s.adUnitId;
    card.title = cardTitle(s.kind);
    card.label = "Test Ad";
    card.closeButton = sim::closeButtonRect(c.settings.screen);
    card.rewardEarned = s.earned;
    // A 5 s countdown opened at 10 s shows 3 when the clock reads 12 s. It stops at 0 when the
    // viewer stays longer or when the reward is already earned.
    card.countdownSeconds = s.earned ? 0 : std::max(0.0, s.countdown - (c.clock.seconds - s.openedAt));
    out.card = card;
  }
  return out;
}

bool SimulatedPrimaryAdSdk::tap(ScreenPoint point) {
  Core& c = *core_;
  c.checkThread();
  if (c.showing) {
    const Core::Showing& s = *c.showing;
    // The tap is reported as not taken, and banners and native ads do not see it either while a
    // show is pending.
    if (!s.opened) return false;  // requested, not on screen yet
    // The card takes every tap; only its close button reacts. Its body is
    // inert (a child-directed card opens nothing and asks nothing).
    if (sim::closeButtonRect(c.settings.screen).contains(point)) c.post({1, 0}, {event(Ev::Closed, s.owner, s.session)});
    return true;
  }
  // A tap on a banner or a native ad's view is a click: the event, and the
  // ad's landing page opened through the game's opener.
  for (auto it = c.banners.rbegin(); it != c.banners.rend(); ++it) {
    SimBanner& banner = *it->second;
    if (!banner.onScreen() || !banner.rect(c.settings.screen).contains(point)) continue;
    // The click event waits for the next pump, whereas the landing page is opened during the tap
    // itself.
    c.post({1, 0}, {event(Ev::Clicked, banner.id())});
    openAddress(clickThroughUrl(banner.adUnitId()));
    return true;
  }
  // Tried after the banners, oldest ad first. The first ad hit ends the search, so one tap makes
  // at most one click.
  for (const auto& [id, native] : c.natives) {
    if (!native->hit(point)) continue;
    c.post({1, 0}, {event(Ev::Clicked, id)});
    openAddress(clickThroughUrl(native->adUnitId()));
    return true;
  }
  return false;
}

void SimulatedPrimaryAdSdk::setScreenDp(float widthDp, float heightDp) {
  // A zero, negative or NaN size is ignored and the previous one stays, because the layout helpers
  // divide by both values.
  if (widthDp > 0 && heightDp > 0) core_->settings.screen = {widthDp, heightDp};
}

std::string SimulatedPrimaryAdSdk::clickThroughUrl(const std::string& adUnitId) {
  std::string unit;
  // Characters other than letters, digits, '-' and '_' become dots, so a/b~c turns into a.b.c and
  // cannot break the query. The cast is needed because isalnum() is undefined for negative char
  // values.
  for (char ch : adUnitId) unit += std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_' ? ch : '.';
  return "https://ads.simulated.test/primary/landing?unit=" + unit;
}

// Gives direct access to the live settings. Edits count from the next time a value is read: the
// screen size at the next overlay() or tap(), the behaviours at the next load.
SimulatedPrimarySettings& SimulatedPrimaryAdSdk::settings() { return core_->settings; }

void SimulatedPrimaryAdSdk::setBehaviour(AdFormat format, SimulatedPrimaryBehaviour behaviour) {
  core_->settings.formats[format] = std::move(behaviour);
}

void SimulatedPrimaryAdSdk::setBehaviour(const std::string& adUnitId, SimulatedPrimaryBehaviour behaviour) {
  // Stands until replaced and takes precedence over the format's behaviour, but a queued one for
  // the same ad unit still comes first.
  core_->settings.adUnits[adUnitId] = std::move(behaviour);
}

void SimulatedPrimaryAdSdk::queueBehaviour(const std::string& adUnitId, SimulatedPrimaryBehaviour behaviour) {
  // Entries are kept by ad unit id whatever the format, and they stay until loads of that unit use
  // them up.
  core_->queued[adUnitId].push_back(std::move(behaviour));
}

// Applies to loads and initialisations started from now on; those in flight keep the state
// captured when they began.
void SimulatedPrimaryAdSdk::setOnline(bool online) { core_->settings.online = online; }

const std::vector<std::string>& SimulatedPrimaryAdSdk::calls() const { return core_->calls; }
void SimulatedPrimaryAdSdk::clearCalls() { core_->calls.clear(); }
bool SimulatedPrimaryAdSdk::appPauseOnBackground() const { return core_->pauseOnBackground; }
std::uint64_t SimulatedPrimaryAdSdk::frame() const { return core_->clock.frame; }
double SimulatedPrimaryAdSdk::seconds() const { return core_->clock.seconds; }

}  // namespace cr::adsdk
