// SimulatedPrimaryAdSdk: a stand-in for the primary ad network, used by the desktop
// build and by tests.
//
// It answers with test creatives (banner strips, full-screen cards with a close
// button, rewarded cards that earn after a countdown, native ads with generated
// images). Fill, latency, show failures and the viewer's reward outcome are
// scriptable per format and per ad unit, from SimulatedPrimarySettings or at run
// time.
//
// Threads: like the real network, it works on a thread of its own (on the single-threaded
// web build its jobs run inline in pump(), with the same events in the same frames). Each call made on
// the main thread posts a job to that worker; at each pump() the worker runs the jobs
// that are due, producing the network's events, and hands them back through a locked
// queue; pump() then runs the callbacks on the main thread. pump() waits for the
// worker's hand-over, so a run is repeatable frame for frame.
//
// Every call is also written to a call record ("load interstitial <unit>",
// "show banner <unit>", ...) that tests read back with calls().
#pragma once

#include "platform/adsdk/PrimaryAdSdk.h"
#include "platform/backends/simulated/SimulatedAdTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cr::adsdk {

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen, Native };

// How the network answers one load, and how the ad it fills then shows.
struct SimulatedPrimaryBehaviour {
  std::optional<AdError> loadError;  // set: the load fails with it (no fill and the like)
  std::optional<AdError> showError;  // set: the filled ad fails to show with it
  sim::Latency loadLatency{1, 0.25};
  sim::RewardOutcome outcome = sim::RewardOutcome::Earned;

  static SimulatedPrimaryBehaviour fill(sim::Latency latency = {1, 0.0});
  static SimulatedPrimaryBehaviour noFill(sim::Latency latency = {1, 0.0});
  static SimulatedPrimaryBehaviour failsToShow(sim::Latency latency = {1, 0.0});
  static SimulatedPrimaryBehaviour withOutcome(sim::RewardOutcome outcome, sim::Latency latency = {1, 0.0});
};

struct SimulatedPrimarySettings {
  bool online = true;                                             // offline: every load fails with a network error
  sim::Latency initLatency{1, 0.1};                               // until the initialisation callback
  sim::Latency showLatency{1, 0.0};                               // from show() to the ad on screen (or its show failure)
  double rewardSeconds = 5.0;                                     // countdown of rewarded cards, real seconds
  Reward reward{"coins", 10};                                     // what a rewarded ad grants
  AdValue paidValue{AdValue::Precision::Estimated, 1000, "USD"};  // reported with each impression
  sim::AutoClose autoClose;                                       // close full-screen ads without a tap
  sim::ScreenMetrics screen;                                      // the device in dp (the engine sets it: setScreenDp)

  // Looked up for each load: a queued one-shot for the ad unit, then adUnits, then
  // formats, then defaults.
  SimulatedPrimaryBehaviour defaults;
  std::map<AdFormat, SimulatedPrimaryBehaviour> formats;
  std::map<std::string, SimulatedPrimaryBehaviour> adUnits;
};

class SimulatedPrimaryAdSdk final : public PrimaryAdSdk {
 public:
  explicit SimulatedPrimaryAdSdk(SimulatedPrimarySettings settings = {});
  ~SimulatedPrimaryAdSdk() override;
  SimulatedPrimaryAdSdk(const SimulatedPrimaryAdSdk&) = delete;
  SimulatedPrimaryAdSdk& operator=(const SimulatedPrimaryAdSdk&) = delete;

  // PrimaryAdSdk
  void initialize(InitializationCallback onComplete) override;
  void setRequestConfiguration(const RequestConfiguration& configuration) override;
  const RequestConfiguration& requestConfiguration() const override;
  void setAppPauseOnBackground(bool pause) override;
  std::unique_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override;
  std::unique_ptr<InterstitialAd> createInterstitialAd(const std::string& adUnitId) override;
  std::unique_ptr<RewardedAd> createRewardedAd(const std::string& adUnitId) override;
  void loadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                  RewardedInterstitialLoadCallback callback) override;
  void loadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                     AppOpenLoadCallback callback) override;
  std::unique_ptr<NativeAdLoader> createNativeAdLoader(const std::string& adUnitId) override;

  // AdSurface
  void pump(double realDtSeconds) override;
  AdOverlay overlay() const override;
  bool tap(ScreenPoint point) override;
  void setScreenDp(float widthDp, float heightDp) override;
  // The landing page a tap on an ad of this unit opens.
  static std::string clickThroughUrl(const std::string& adUnitId);

  // Scripting. Changes apply to loads and shows started afterwards.
  SimulatedPrimarySettings& settings();
  void setBehaviour(AdFormat format, SimulatedPrimaryBehaviour behaviour);
  void setBehaviour(const std::string& adUnitId, SimulatedPrimaryBehaviour behaviour);
  // Used by the next load of that ad unit only, before any other rule; queued
  // behaviours are used in order.
  void queueBehaviour(const std::string& adUnitId, SimulatedPrimaryBehaviour behaviour);
  void setOnline(bool online);

  // Records.
  // The recent calls, oldest first (at most kCallRecordCapacity).
  const std::vector<std::string>& calls() const;
  static constexpr std::size_t kCallRecordCapacity = 1024;
  void clearCalls();
  bool appPauseOnBackground() const;
  std::uint64_t frame() const;  // pumps so far
  double seconds() const;       // real time pumped so far

  struct Core;  // the network's state, shared with the ad objects it made

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace cr::adsdk
