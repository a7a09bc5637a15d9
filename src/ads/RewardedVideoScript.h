// Rewarded-video offers: items of a scene locked behind video buttons.
//
// A tap on video button n opens the confirmation popup; its yes asks the ad
// manager for a rewarded video (or, offline, opens the no-connection popup).
// A video watched to the reward unlocks the item for good: the button's object
// name is written to the preference store as 1 and the button is hidden. A
// failure opens the not-available popup; that popup's OK, like the
// no-connection popup's, shows the video button again. When the scene starts,
// buttons already unlocked (or all of them, while "DisableAds" is set) are
// hidden. While the grown-ups' corner has the offers off ("RewardedOffersOn"
// = 0), the buttons keep their lock but lose their "Video" mark and take no tap.
//
// Naming: a button's place in `videoAdButton` is its number; its object name is
// its preference key. A button named "LockBg<n>" or "VideoAdBtn<n>" after its own
// number also writes that key, and then an unlock destroys the active object
// named "LockBg<n>", or hides the one named "RewardedVideoButton<n>".
//
// Talks to: MobAdsNetwork (the rewarded request, with RewardSuccessful and
// RewardFailed as its actions), FallbackAdsManager (which calls both on the
// scene's offers, kept in the engine's state as `keptInstance<RewardedVideoScript>(e)`
// when the scene starts), the preference store, the device's connectivity and the log.
#pragma once
#include <vector>

#include "platform/content/Schema.h"

namespace cr {

class RewardedVideoScript : public Component {
 public:
  std::vector<Ref<SceneObject>> videoAdButton;
  Ref<SceneObject> NoInternetPopUp;
  Ref<SceneObject> RewardedVideoNotAvailablePopUp;
  Ref<SceneObject> videoAdPopUp;
  int videoBtnNumber = 0;  // the button whose offer is under way
  // The grown-ups' choice (1 or absent: offers shown; 0: none).
  static constexpr const char* kOffersKey = "RewardedOffersOn";
  bool offersOn();

  // Button hooks.
  void VideoAdButtonPressed(int videoAdBtnNumber);
  void YesPressed();
  void NoPressed();
  void OkButtonPressedForRewardedVideoNotAvailable();
  void OKButtonPressedForNoInternet();

  void ShowRewardedAd();
  // Called back by the ad networks.
  void RewardSuccessful();
  void RewardFailed();

  void start() override;
  static void describe(Schema<RewardedVideoScript>& s);

 private:
  // Video button number n, or nullptr when there is none.
  SceneObject* button(int n) const;
  static void setActive(const Ref<SceneObject>& o, bool on) {
    if (o) o->setActive(on);
  }
};

}  // namespace cr
