// An older, self-contained rewarded-video component. The first one to start in
// the run loads one rewarded ad on the primary network a second later, with
// the single keyword "game"; ShowRewardedAd shows it when it is loaded. Its
// events are only logged (the earned reward names the component's scene). It
// grants nothing and never loads again after a close.
//
// The ad object, the unit it was loaded for and the first start are the run's
// (RewardedVideoShared, in the engine's state): they go with the engine whose
// network made the ad, and a new engine starts without them.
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

// What every RewardedVideo of a run shares: `e.state().get<RewardedVideoShared>()`.
struct RewardedVideoShared {
  RewardedVideoShared();
  ~RewardedVideoShared();
  std::string RewardedInterstitialFinal;
  std::string adUnitId;
  std::unique_ptr<adsdk::RewardedAd> rewardedAd;
  bool FirstTimeFlag = false;  // a RewardedVideo has started in this run
  bool isLoaded = false;
};

class RewardedVideo : public Component {
 public:
  // The configured rewarded unit (the network's published test unit), and the
  // identifier for the other mobile platform (unused).
  static constexpr const char* RewardedVideoAndroid = "ca-app-pub-3940256099942544/5224354917";
  static constexpr const char* RewardedVideoIOS = "";

  RewardedVideoScene activeScene = RewardedVideoScene::MainMenu;

  static constexpr double kLoadDelaySeconds = 1.0;

  void ShowRewardedAd();
  void CreateAndLoadRewardedAd();

  void start() override;
  static void describe(Schema<RewardedVideo>& s);

 private:
  Sequence loadAfterDelay();
};

}  // namespace cr
