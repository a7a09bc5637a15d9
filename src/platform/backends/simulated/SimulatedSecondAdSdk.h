// SimulatedSecondAdSdk: a stand-in for the second (fallback) ad network, used by
// the desktop build and by tests.
//
// It answers with test creatives: a 320x50 banner strip in its one banner slot
// (top centre until bannerSetPosition moves it) and full-screen cards with a close button; an ad unit whose name contains
// "rewarded" (any case), or that is listed in rewardedAdUnits, plays as a rewarded
// video with a countdown. Initialisation failure, fill, latency, show failures and
// the viewer's outcome (completed, skipped, not known) are scriptable per ad unit,
// from SimulatedSecondSettings or at run time.
//
// Unlike the primary network it has no thread: calls schedule the answers on its
// own timeline and pump() delivers those that are due, on the main thread.
// Every call is written to a call record ("load <unit>", "show <unit>",
// "banner hide", "privacy child-directed under-age non-personalised", ...) that
// tests read back with calls(); an initialisation made before any privacy
// settings is recorded as "initialize <game id> ... without privacy settings",
// and every load and show while ads may not be personalised ends in
// " non-personalised".
#pragma once

#include "platform/adsdk/SecondAdSdk.h"
#include "platform/backends/simulated/SimulatedAdTypes.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace cr::adsdk {

struct SimulatedSecondBehaviour {
  struct LoadFailure {
    LoadError error = LoadError::NoFill;
    std::string message = "No fill for this ad unit.";
  };
  struct ShowFailure {
    ShowError error = ShowError::VideoPlayerError;
    std::string message = "The video could not be played.";
  };

  std::optional<LoadFailure> loadFailure;  // set: the load fails with it
  std::optional<ShowFailure> showFailure;  // set: the loaded ad fails to show with it
  sim::Latency loadLatency{1, 0.25};
  sim::RewardOutcome outcome = sim::RewardOutcome::Earned;  // Earned = Completed, NotEarned = Unknown

  static SimulatedSecondBehaviour fill(sim::Latency latency = {1, 0.0});
  static SimulatedSecondBehaviour noFill(sim::Latency latency = {1, 0.0});
  static SimulatedSecondBehaviour failsToShow(sim::Latency latency = {1, 0.0});
  static SimulatedSecondBehaviour withOutcome(sim::RewardOutcome outcome, sim::Latency latency = {1, 0.0});
};

struct SimulatedSecondSettings {
  struct InitFailure {
    InitializationError error = InitializationError::InternalError;
    std::string message = "Initialization failed.";
  };

  bool supported = true;  // isSupported()
  bool online = true;     // offline: loads fail, initialisation fails
  std::optional<InitFailure> initFailure;
  sim::Latency initLatency{1, 0.1};
  sim::Latency showLatency{1, 0.0};
  double rewardedSeconds = 5.0;  // countdown of rewarded videos, real seconds
  sim::AutoClose autoClose;
  sim::ScreenMetrics screen;  // the device in dp (the engine sets it: setScreenDp)
  std::set<std::string> rewardedAdUnits;

  // Looked up for each load: a queued one-shot for the ad unit, then adUnits,
  // then defaults. The banner slot uses the same rules.
  SimulatedSecondBehaviour defaults;
  std::map<std::string, SimulatedSecondBehaviour> adUnits;
};

class SimulatedSecondAdSdk final : public SecondAdSdk {
 public:
  explicit SimulatedSecondAdSdk(SimulatedSecondSettings settings = {});
  ~SimulatedSecondAdSdk() override;
  SimulatedSecondAdSdk(const SimulatedSecondAdSdk&) = delete;
  SimulatedSecondAdSdk& operator=(const SimulatedSecondAdSdk&) = delete;

  // SecondAdSdk
  void setPrivacy(const PrivacySettings& privacy) override;
  const std::optional<PrivacySettings>& privacy() const override;
  bool isSupported() const override;
  bool isInitialized() const override;
  void initialize(const std::string& gameId, bool testMode, InitializationListener* listener) override;
  void load(const std::string& adUnitId, LoadListener* listener) override;
  void show(const std::string& adUnitId, ShowListener* listener) override;
  void bannerSetPosition(BannerPosition position) override;
  void bannerLoad(const std::string& adUnitId, BannerLoadOptions options) override;
  void bannerShow(const std::string& adUnitId, BannerOptions options) override;
  void bannerHide(bool destroy) override;

  // AdSurface
  void pump(double realDtSeconds) override;
  AdOverlay overlay() const override;
  bool tap(ScreenPoint point) override;
  void setScreenDp(float widthDp, float heightDp) override;
  // The landing page a tap on an ad of this unit opens.
  static std::string clickThroughUrl(const std::string& adUnitId);

  // Scripting. Changes apply to calls made afterwards.
  SimulatedSecondSettings& settings();
  void setBehaviour(const std::string& adUnitId, SimulatedSecondBehaviour behaviour);
  void queueBehaviour(const std::string& adUnitId, SimulatedSecondBehaviour behaviour);
  void setOnline(bool online);

  // Records.
  // The recent calls, oldest first (at most kCallRecordCapacity).
  const std::vector<std::string>& calls() const;
  static constexpr std::size_t kCallRecordCapacity = 1024;
  void clearCalls();
  const std::string& gameId() const;
  bool testMode() const;
  bool isLoaded(const std::string& adUnitId) const;
  std::uint64_t frame() const;
  double seconds() const;

  struct State;  // the network's state; answers check it is still alive

 private:
  std::shared_ptr<State> state_;
};

}  // namespace cr::adsdk
