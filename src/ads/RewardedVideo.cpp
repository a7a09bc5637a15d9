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
  return "MM";
}

}  // namespace

void RewardedVideo::start() {
  if (FirstTimeFlag) return;  // only the first start of the run loads
  FirstTimeFlag = true;
  RewardedInterstitialFinal = RewardedVideoAndroid;
  startSequence(loadAfterDelay());
}

Sequence RewardedVideo::loadAfterDelay() {
  co_await waitSeconds(kLoadDelaySeconds);
  CreateAndLoadRewardedAd();
}

void RewardedVideo::CreateAndLoadRewardedAd() {
  adUnitId = RewardedInterstitialFinal;
  rewardedAd = engine().primaryAds().createRewardedAd(adUnitId);
  isLoaded = false;
  if (!rewardedAd) return;
  // Shared by every RewardedVideo of the run, but made by this engine's network:
  // it goes with the engine (unless a newer ad has replaced it).
  engine().addTeardownListener([ad = rewardedAd.get()] {
    if (rewardedAd.get() == ad) rewardedAd.reset();
  });
  // The ad object outlives this component (it is shared), so its handlers hold
  // the engine's log, not the component. The network calls nothing back once
  // the engine and its network are gone.
  Log* log = &engine().log();
  const std::string code = sceneCode(activeScene);
  rewardedAd->onAdLoaded.add([log] {
    isLoaded = true;
    log->log("RewardedAdLoaded event received");
  });
  rewardedAd->onAdOpening.add([log] {
    isLoaded = false;
    log->log("RewardedAdOpening event received");
  });
  rewardedAd->onAdFailedToShow.add(
      [log](const adsdk::AdError& e) { log->log("RewardedAdFailedToShow event received with message: " + e.message); });
  rewardedAd->onUserEarnedReward.add([log, code](const adsdk::Reward&) { log->log("onSuccess: " + code); });
  rewardedAd->onAdClosed.add([log] { log->log("RewardedAdClosed event received"); });
  adsdk::AdRequest request = childAdRequest();
  request.keywords.push_back("game");
  rewardedAd->loadAd(request);
}

void RewardedVideo::ShowRewardedAd() {
  if (rewardedAd && rewardedAd->isLoaded()) {
    rewardedAd->show();
    return;
  }
  engine().log().log("Rewarded ad is not ready yet");
}

void RewardedVideo::resetState() {
  rewardedAd.reset();
  RewardedInterstitialFinal.clear();
  adUnitId.clear();
  FirstTimeFlag = false;
  isLoaded = false;
}

void RewardedVideo::describe(Schema<RewardedVideo>& s) {
  s.field("activeScene", &RewardedVideo::activeScene);
  s.hook("ShowRewardedAd", &RewardedVideo::ShowRewardedAd);
}

}  // namespace cr
