// The fallback ad network: the persistent wrapper of the second network that
// the ad manager turns to when the primary network has no interstitial or
// rewarded ad ready.
//
// Lifetime: the first wrapper created is kept across scene loads, in the
// engine's state (`keptInstance<FallbackAdsManager>(e)`); a later scene's copy destroys its own object at creation. When
// its scene starts it initialises the network once (game id, test mode), then
// preloads a banner, an interstitial and a rewarded video.
//
// Showing: a full-screen ad holds the game's time scale at 0 from the start of
// its show to its completion (tweens and game-time waits stop; real-time waits
// go on), and the ad unit is loaded again as soon as its show starts. A
// rewarded video watched to the end calls the scene's RewardedVideoScript's
// RewardSuccessful; every load or show failure calls its RewardFailed (both
// dropped when no offer component is alive).
//
// Talks to: the engine's SecondAdSdk (this component is its listener for
// initialisation, loads and shows), the engine's time scale and log, and
// RewardedVideoScript. Every operation and network event is reported to the
// trace as kind "ad".
#pragma once
#include <string>

#include "platform/adsdk/SecondAdSdk.h"
#include "platform/content/Schema.h"
#include "platform/core/Persistent.h"

namespace cr {

class FallbackAdsManager : public Component,
                           public adsdk::InitializationListener,
                           public adsdk::LoadListener,
                           public adsdk::ShowListener {
 public:
  bool _testMode = true;
  std::string _androidGameId;  // the game's identifier on the network (configuration)
  std::string _iOSGameId;      // not used
  std::string _gameId;         // the identifier used at initialisation
  bool BannerUsed = true;
  std::string _androidBannerId = "Banner_Android";
  std::string _iOSBannerId = "Banner_iOS";  // not used
  std::string _bannerAdUnitId;
  bool InterstitialUsed = true;
  std::string _androidInterstitialId = "Interstitial_Android";
  std::string _iOSInterstitialId = "Interstitial_iOS";
  std::string _interstitialAdUnitId;
  bool RewardedAdUsed = true;
  std::string _androidRewardedId = "Rewarded_Android";
  std::string _iOSRewardedId = "Rewarded_iOS";  // not used
  std::string _rewardedAdUnitId;

  // --- operations -------------------------------------------------------------
  void InitializeAds();
  void LoadAds();
  void LoadBannerAd();
  void LoadInterstitial();
  void LoadRewardedAd();
  void ShowInterstitial();
  void ShowRewardedAd();
  void ShowBanner();
  void HideBanner();

  // True for a wrapper that found another one alive and is removing itself.
  bool isDuplicate() const { return duplicate_; }
  // What the network is told before it initialises: child-directed, under the
  // age of consent, never personalised.
  adsdk::PrivacySettings privacySettings();

  void awake() override;
  void start() override;

  // adsdk::InitializationListener
  void onInitializationComplete() override;
  void onInitializationFailed(adsdk::InitializationError error, const std::string& message) override;
  // adsdk::LoadListener
  void onAdLoaded(const std::string& adUnitId) override;
  void onAdFailedToLoad(const std::string& adUnitId, adsdk::LoadError error, const std::string& message) override;
  // adsdk::ShowListener
  void onShowStart(const std::string& adUnitId) override;
  void onShowClick(const std::string& adUnitId) override;
  void onShowComplete(const std::string& adUnitId, adsdk::ShowCompletionState state) override;
  void onShowFailure(const std::string& adUnitId, adsdk::ShowError error, const std::string& message) override;

  static void describe(Schema<FallbackAdsManager>& s);

 private:
  static bool runningOnIos() { return false; }
  bool isTheInstance() const { return keptInstance<FallbackAdsManager>(engine()) == this; }
  void report(const std::string& what);
  void rewardFailed();

  bool duplicate_ = false;
};

}  // namespace cr
