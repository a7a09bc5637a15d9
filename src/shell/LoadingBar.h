// The loading scene's bar. When the scene starts it has the next scene
// prepared (its art decoded ahead while drawing), asks the ad manager for a
// banner, shows the online or offline status object, and fills the bar's image
// to half in 2 s of game time, asks for an interstitial (when `interstitialAt`
// allows one at this loading), fills it to full in
// 2 s more and loads the scene named by the run's `ShellState::nextLevelToLoad`
// (ShellState.h; every hand-over writes it). An empty or unknown
// name is logged as an error and build index 0 is loaded instead, so the
// player is never left on a full bar. The loading scene itself is prepared
// too (its art kept for the next visit), since every hand-over comes back to it.
#pragma once
#include <string>

#include "platform/content/Schema.h"

namespace cr {

class Image;

// When the loading scene may ask for an interstitial (a studio setting,
// "LoadingBar.interstitialAt"): at every loading, or only on the way from a
// finished visit to the next customer or home, never before the run's first
// eaten-up ice cream.
enum class InterstitialMoments { EveryLoading, BetweenVisits };
template <>
struct EnumNames<InterstitialMoments> {
  static constexpr std::pair<const char*, InterstitialMoments> values[] = {
      {"every loading", InterstitialMoments::EveryLoading}, {"between visits", InterstitialMoments::BetweenVisits}};
};

class LoadingBar : public Component {
 public:
  Ref<SceneObject> fillBar;            // has a UI image in filled mode
  Ref<SceneObject> loadingAd;          // shown while the device is online
  Ref<SceneObject> loading;            // shown while it is not
  Ref<SceneObject> movingObjectOnBar;  // content only; nothing reads these three
  float fillingLimit = 0;
  float movingObjectEndingPosition = 0;
  InterstitialMoments interstitialAt = InterstitialMoments::BetweenVisits;

  static constexpr float kCameraAspect = 0.6666667f;
  static constexpr float kHalfSeconds = 2.0f;

  void start() override;

  static void describe(Schema<LoadingBar>& s);

 private:
  void firstHalfDone();
  bool interstitialNow_ = true;  // decided as the scene starts
  void loadNext();
};

}  // namespace cr
