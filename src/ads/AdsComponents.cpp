#include "ads/AdsComponents.h"

#include "ads/AdsCallingScript.h"
#include "ads/MobAdsNetwork.h"
#include "platform/content/ComponentRegistry.h"

namespace cr {

void registerAdsComponents(ComponentRegistry& r) {
  r.add<MobAdsNetwork>("MobAdsNetwork");
  r.add<AdsCallingScript>("AdsCallingScript");
}

void resetAdsState() { MobAdsNetwork::instance.reset(); }

}  // namespace cr
