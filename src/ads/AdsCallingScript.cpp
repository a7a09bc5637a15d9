/*
 * Gives hooks a way to drive the ads: each show or hide method forwards a single call to the kept
 * MobAdsNetwork through withManager and holds no ad state of its own. ChangeScene bypasses the
 * manager and goes straight to the engine. The describe method registers all of them under the
 * names hooks use.
 */
#include "ads/AdsCallingScript.h"

#include "ads/MobAdsNetwork.h"
#include "platform/content/Checks.h"
#include "platform/core/Engine.h"
#include "platform/core/Persistent.h"

namespace cr {

namespace {
// Looks the manager up afresh on each call, so no pointer to it is held between calls. When
// keptInstance gives null, f does not run and the request is dropped without a log line here.
template <class F>
void withManager(const Engine& e, F f) {
  if (MobAdsNetwork* m = keptInstance<MobAdsNetwork>(e)) f(*m);
}
}  // namespace

void AdsCallingScript::ShowBanner() {
  withManager(engine(), [](MobAdsNetwork& m) { m.ShowBanner(); });
}
void AdsCallingScript::HideBanner() {
  withManager(engine(), [](MobAdsNetwork& m) { m.HideBanner(); });
}
void AdsCallingScript::ShowCustomBanner() {
  withManager(engine(), [](MobAdsNetwork& m) { m.ShowCustomBanner(); });
}
void AdsCallingScript::HideCustomBanner() {
  withManager(engine(), [](MobAdsNetwork& m) { m.HideCustomBanner(); });
}
void AdsCallingScript::ShowInterstitialAd() {
  withManager(engine(), [](MobAdsNetwork& m) { m.ShowInterstitial(); });
}
void AdsCallingScript::ShowRewardedAd() {
  withManager(engine(), [](MobAdsNetwork& m) { m.ShowRewardedAd(); });
}
void AdsCallingScript::ShowRewardedInterstitialAd() {
  withManager(engine(), [](MobAdsNetwork& m) { m.ShowRewardedInterstitialAd(); });
}
void AdsCallingScript::ShowAppOpenAd() {
  withManager(engine(), [](MobAdsNetwork& m) { m.ShowAppOpenAd(); });
}
void AdsCallingScript::ShowNativeAd() {
  withManager(engine(), [](MobAdsNetwork& m) { m.ShowNativeAd(); });
}
void AdsCallingScript::HideNativeAd() {
  withManager(engine(), [](MobAdsNetwork& m) { m.HideNativeAd(); });
}

// An unknown name is logged by the engine and changes nothing.
void AdsCallingScript::ChangeScene(const std::string& sceneName) { engine().loadScene(sceneName); }

void AdsCallingScript::describe(Schema<AdsCallingScript>& s) {
  s.hook("ShowBanner", &AdsCallingScript::ShowBanner);
  s.hook("HideBanner", &AdsCallingScript::HideBanner);
  s.hook("ShowCustomBanner", &AdsCallingScript::ShowCustomBanner);
  s.hook("HideCustomBanner", &AdsCallingScript::HideCustomBanner);
  s.hook("ShowInterstitialAd", &AdsCallingScript::ShowInterstitialAd);
  s.hook("ShowRewardedAd", &AdsCallingScript::ShowRewardedAd);
  // The registered text is independent of the method's name, and here the two differ: renaming the
  // method leaves the hook's name as it is.
  s.hook("ShowRewawrdedInterstitialAd", &AdsCallingScript::ShowRewardedInterstitialAd);
  s.hook("ShowAppOpenAd", &AdsCallingScript::ShowAppOpenAd);
  s.hook("ShowNativeAd", &AdsCallingScript::ShowNativeAd);
  s.hook("HideNativeAd", &AdsCallingScript::HideNativeAd);
  // The only hook here that takes an argument, so it alone carries a check, on the scene name.
  s.hook("ChangeScene", &AdsCallingScript::ChangeScene).checked(checks::sceneOfTheBuild());
}

}  // namespace cr
