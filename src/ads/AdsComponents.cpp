/*
 * Registers the scene components of the ads folder by name and clears the static state they share
 * between engine runs.
 */
#include "ads/AdsComponents.h"

#include "ads/AdsCallingScript.h"
#include "ads/AppOpenAdManager.h"
#include "ads/FallbackAdsManager.h"
#include "ads/MobAdsNetwork.h"
#include "ads/NAScript.h"
#include "ads/OpenAppDemoScript.h"
#include "ads/RewardedVideo.h"
#include "ads/RewardedVideoScript.h"
#include "platform/content/ComponentRegistry.h"

namespace cr {

// AppOpenAdManager is not in this list because it is no scene component: its Instance() makes it
// on first use.
void registerAdsComponents(ComponentRegistry& r) {
  r.add<MobAdsNetwork>("MobAdsNetwork");
  r.add<AdsCallingScript>("AdsCallingScript");
  r.add<NAScript>("NAScript");
  r.add<FallbackAdsManager>("FallbackAdsManager");
  r.add<RewardedVideoScript>("RewardedVideoScript");
  r.add<RewardedVideo>("RewardedVideo");
  r.add<OpenAppDemoScript>("OpenAppDemoScript");
}

void resetAdsState() {
  MobAdsNetwork::instance.reset();
  NAScript::instance.reset();
  FallbackAdsManager::instance.reset();
  RewardedVideoScript::instance.reset();
  RewardedVideo::resetState();
  // The next Instance() call makes a new, unbound object, so bind() has to come first again.
  AppOpenAdManager::resetState();
}

}  // namespace cr
