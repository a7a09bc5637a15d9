/*
 * Turns the stored consent answer into request settings and tells the ad objects when a new answer
 * arrives; the preference is read afresh on each call, so no copy here can go stale.
 */
#include "ads/AdConsent.h"

#include "ads/AppOpenAdManager.h"
#include "ads/FallbackAdsManager.h"
#include "ads/MobAdsNetwork.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"

namespace cr {

AdConsent readAdConsent(Engine& e) {
  if (!e.prefs().hasKey(kAdConsentKey)) return AdConsent::Unanswered;
  // Any stored value other than 1 counts as a no: 0, 2 and -1 all give NonPersonalised.
  return e.prefs().getInt(kAdConsentKey, 0) == 1 ? AdConsent::Personalised : AdConsent::NonPersonalised;
}

adsdk::AdRequest consentedAdRequest(Engine& e) {
  adsdk::AdRequest request;
  if (!personalisedAdsAllowed(e)) request.extras["npa"] = "1";
  return request;
}

bool adRequestsHeldForConsent(Engine&) {
  MobAdsNetwork* m = MobAdsNetwork::instance.get();
  return m && m->waitingForConsent();
}

void adConsentAnswered(Engine&) {
  if (MobAdsNetwork* m = MobAdsNetwork::instance.get()) m->ConsentAnswered();
  if (FallbackAdsManager* f = FallbackAdsManager::instance.get()) f->ConsentAnswered();
  AppOpenAdManager::Instance().ConsentAnswered();
}

}  // namespace cr
