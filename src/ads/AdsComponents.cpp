/*
 * Registers the seven ad components under the names that content uses for them. AppOpenAdManager
 * is absent because it is a plain object created on first use in the engine's state, not a
 * component.
 */
#include "ads/AdsComponents.h"

#include "ads/AdsCallingScript.h"
#include "ads/FallbackAdsManager.h"
#include "ads/MobAdsNetwork.h"
#include "ads/NAScript.h"
#include "ads/OpenAppDemoScript.h"
#include "ads/RewardedVideo.h"
#include "ads/RewardedVideoScript.h"
#include "platform/content/ComponentRegistry.h"

namespace cr {

void registerAdsComponents(ComponentRegistry& r) {
  r.add<MobAdsNetwork>("MobAdsNetwork");
  r.add<AdsCallingScript>("AdsCallingScript");
  r.add<NAScript>("NAScript");
  r.add<FallbackAdsManager>("FallbackAdsManager");
  r.add<RewardedVideoScript>("RewardedVideoScript");
  r.add<RewardedVideo>("RewardedVideo");
  r.add<OpenAppDemoScript>("OpenAppDemoScript");
}

}  // namespace cr
