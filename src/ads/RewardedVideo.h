// An older, self-contained rewarded-video component. The first one to start in
// the run loads one rewarded ad on the primary network a second later, with
// the single keyword "game"; ShowRewardedAd shows it when it is loaded. Its
// events are only logged (the earned reward names the component's scene). It
// grants nothing and never loads again after a close.
//
// The ad object and the unit it was loaded for are process-wide (static), as
// the first start is: resetState() clears them between runs in one process, and
// the ad object goes with the engine whose network made it.
#pragma once
#include <memory>
#include <string>

#include "platform/content/Schema.h"

namespace cr {

namespace adsdk {
class RewardedAd;
}  // namespace adsdk

enum class RewardedVideoScene { MainMenu = 0, Selection = 1, Level = 2, Gameplay = 3 };
template <>
struct EnumNames<RewardedVideoScene> {
  static constexpr std::pair<const char*, RewardedVideoScene> values[] = {{"MainMenu", RewardedVideoScene::MainMenu},
                                                                          {"Selection", RewardedVideoScene::Selection},
                                                                          {"Level", RewardedVideoScene::Level},
                                                                          {"Gameplay", RewardedVideoScene::Gameplay}};
};

class RewardedVideo : public Component {
 public:
  // The configured rewarded unit (the network's published test unit), and the
  // identifier for the other mobile platform (unused).
  inline static std::string RewardedVideoAndroid = "ca-app-pub-3940256099942544/5224354917";
  inline static std::string RewardedVideoIOS;
  inline static std::string RewardedInterstitialFinal;
  inline static std::string adUnitId;
  inline static std::unique_ptr<adsdk::RewardedAd> rewardedAd;  // shared by every RewardedVideo
  inline static bool FirstTimeFlag = false;
  inline static bool isLoaded = false;

  RewardedVideoScene activeScene = RewardedVideoScene::MainMenu;

  static constexpr double kLoadDelaySeconds = 1.0;

  void ShowRewardedAd();
  void CreateAndLoadRewardedAd();

  void start() override;
  static void describe(Schema<RewardedVideo>& s);
  static void resetState();

 private:
  Sequence loadAfterDelay();
};

}  // namespace cr
