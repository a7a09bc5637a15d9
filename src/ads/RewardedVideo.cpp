/*
 * Loads one rewarded ad per run and shows it on request. The first start() claims the run through
 * a shared flag and schedules the load; the ad then lives in the engine's shared state, so a
 * component in a later scene can show what an earlier one loaded.
 */
#include "ads/RewardedVideo.h"

#include "ads/AdConsent.h"

#include "platform/adsdk/PrimaryAdSdk.h"
#include "platform/core/Engine.h"

namespace cr {

namespace {

const char* sceneCode(RewardedVideoScene s) {
  switch (s) {
    case RewardedVideoScene::MainMenu: return "MM";
    case RewardedVideoScene::Selection: return "SS";
    case RewardedVideoScene::Level: return "LS";
    case RewardedVideoScene::Gameplay: return "GP";
  }
  // Reached only by a value outside the enum, which then logs as the main menu.
  return "MM";
}

}  // namespace

// Defined here, where RewardedAd is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
RewardedVideoShared::RewardedVideoShared() = default;
RewardedVideoShared::~RewardedVideoShared() = default;

void RewardedVideo::start() {
  RewardedVideoShared& shared = engine().state().get<RewardedVideoShared>();
  if (shared.FirstTimeFlag) return;  // only the first start of the run loads
  shared.FirstTimeFlag = true;
  shared.RewardedInterstitialFinal = RewardedVideoAndroid;
  startSequence(loadAfterDelay());
}

Sequence RewardedVideo::loadAfterDelay() {
  co_await waitSeconds(kLoadDelaySeconds);
  CreateAndLoadRewardedAd();
}

// Assigning the new object destroys the ad held before. A null result leaves isLoaded false and
// attaches nothing.
void RewardedVideo::CreateAndLoadRewardedAd() {
  RewardedVideoShared& shared = engine().state().get<RewardedVideoShared>();
  shared.adUnitId = shared.RewardedInterstitialFinal;
  shared.rewardedAd = engine().primaryAds().createRewardedAd(shared.adUnitId);
  shared.isLoaded = false;
  if (!shared.rewardedAd) return;
  // The ad object outlives this component (it is the run's, and goes with the
  // engine's state, before the network that made it), so its handlers hold the
  // engine's log and the shared state, not the component.
  Log* log = &engine().log();
  RewardedVideoShared* run = &shared;
  // Copied now, so the reward log names the scene set at load time.
  const std::string code = sceneCode(activeScene);
  adsdk::RewardedAd& rewardedAd = *shared.rewardedAd;
  // The handlers are attached before loadAd, so an event raised during that call is not missed.
  rewardedAd.onAdLoaded.add([log, run] {
    run->isLoaded = true;
    log->log("RewardedAdLoaded event received");
  });
  rewardedAd.onAdOpening.add([log, run] {
    run->isLoaded = false;
    log->log("RewardedAdOpening event received");
  });
  rewardedAd.onAdFailedToShow.add(
      [log](const adsdk::AdError& e) { log->log("RewardedAdFailedToShow event received with message: " + e.message); });
  rewardedAd.onUserEarnedReward.add([log, code](const adsdk::Reward&) { log->log("onSuccess: " + code); });
  rewardedAd.onAdClosed.add([log] { log->log("RewardedAdClosed event received"); });
  adsdk::AdRequest request = childAdRequest();
  request.keywords.push_back("game");
  rewardedAd.loadAd(request);
}

void RewardedVideo::ShowRewardedAd() {
  // Uses find, so asking for an ad does not create the shared state; readiness comes from the ad
  // itself, not the isLoaded flag.
  const RewardedVideoShared* shared = engine().state().find<RewardedVideoShared>();
  if (shared && shared->rewardedAd && shared->rewardedAd->isLoaded()) {
    shared->rewardedAd->show();
    return;
  }
  engine().log().log("Rewarded ad is not ready yet");
}

void RewardedVideo::describe(Schema<RewardedVideo>& s) {
  s.field("activeScene", &RewardedVideo::activeScene);
  s.hook("ShowRewardedAd", &RewardedVideo::ShowRewardedAd);
}

}  // namespace cr
