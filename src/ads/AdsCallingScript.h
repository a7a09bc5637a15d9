// Scene-button hooks onto the ad manager: each method forwards to the live
// MobAdsNetwork kept in the engine's state (and does nothing when there is none), plus a
// direct scene change by name (no loading scene, no fade).
#pragma once
#include <string>

#include "platform/content/Schema.h"

namespace cr {

class AdsCallingScript : public Component {
 public:
  void ShowBanner();
  void HideBanner();
  void ShowCustomBanner();
  void HideCustomBanner();
  void ShowInterstitialAd();
  void ShowRewardedAd();
  void ShowRewardedInterstitialAd();
  void ShowAppOpenAd();
  void ShowNativeAd();
  void HideNativeAd();
  void ChangeScene(const std::string& sceneName);

  static void describe(Schema<AdsCallingScript>& s);
};

}  // namespace cr
