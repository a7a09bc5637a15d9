#include "ads/AdsCallingScript.h"

#include "ads/MobAdsNetwork.h"
#include "platform/content/Checks.h"
#include "platform/core/Engine.h"

namespace cr {

namespace {
template <class F>
void withManager(F f) {
  if (MobAdsNetwork* m = MobAdsNetwork::instance.get()) f(*m);
}
}  // namespace

void AdsCallingScript::ShowBanner() {
  withManager([](MobAdsNetwork& m) { m.ShowBanner(); });
}
void AdsCallingScript::HideBanner() {
  withManager([](MobAdsNetwork& m) { m.HideBanner(); });
}
void AdsCallingScript::ShowCustomBanner() {
  withManager([](MobAdsNetwork& m) { m.ShowCustomBanner(); });
}
void AdsCallingScript::HideCustomBanner() {
  withManager([](MobAdsNetwork& m) { m.HideCustomBanner(); });
}
void AdsCallingScript::ShowInterstitialAd() {
  withManager([](MobAdsNetwork& m) { m.ShowInterstitial(); });
}
void AdsCallingScript::ShowRewardedAd() {
  withManager([](MobAdsNetwork& m) { m.ShowRewardedAd(); });
}
void AdsCallingScript::ShowRewardedInterstitialAd() {
  withManager([](MobAdsNetwork& m) { m.ShowRewardedInterstitialAd(); });
}
void AdsCallingScript::ShowAppOpenAd() {
  withManager([](MobAdsNetwork& m) { m.ShowAppOpenAd(); });
}
void AdsCallingScript::ShowNativeAd() {
  withManager([](MobAdsNetwork& m) { m.ShowNativeAd(); });
}
void AdsCallingScript::HideNativeAd() {
  withManager([](MobAdsNetwork& m) { m.HideNativeAd(); });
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
  s.hook("ShowRewawrdedInterstitialAd", &AdsCallingScript::ShowRewardedInterstitialAd);
  s.hook("ShowAppOpenAd", &AdsCallingScript::ShowAppOpenAd);
  s.hook("ShowNativeAd", &AdsCallingScript::ShowNativeAd);
  s.hook("HideNativeAd", &AdsCallingScript::HideNativeAd);
  s.hook("ChangeScene", &AdsCallingScript::ChangeScene).checked(checks::sceneOfTheBuild());
}

}  // namespace cr
