// The persistent ad manager. Every ad request of the game goes through the one
// live `instance`; every operation returns at once and gives no result (the
// rewarded actions run later, when the network reports).
//
// Lifetime: the first manager object to be created is kept across scene loads
// and becomes `instance`; a manager brought by a later scene destroys its own
// object at creation and never acts. When the kept manager's scene starts it
// logs its package name (until initialised) and calls InitializeAds().
//
// Initialisation: online, the primary network is initialised and its
// completion sets `initialized` for the rest of the run; offline, a retry is
// scheduled 5 s of real time later (one pending retry at a time).
//
// Banners: ShowBanner / HideBanner (and the custom-banner pair) record the
// wanted state first. Before initialisation that is all; once initialised an
// existing banner view is shown or hidden, and ShowBanner requests a view when
// there is none. A view that finishes loading applies the wanted state, so
// ShowBanner called before initialisation shows the banner once it has loaded,
// and HideBanner during loading keeps it hidden.
//
// Full-screen formats (interstitial, rewarded, rewarded interstitial, app-open)
// and the native ad are not loaded from the primary network yet: their
// requests take the "nothing loaded" path of each operation, which hands
// interstitial and rewarded requests to the fallback network (dropped while no
// fallback network exists).
//
// Every operation asked of the manager is reported to the engine's trace as
// kind "ad" with the operation's name.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/Schema.h"

namespace cr {

namespace adsdk {
class BannerView;
struct AdError;
}  // namespace adsdk

enum class BannerStatus { Show = 0, Hide = 1 };
template <>
struct EnumNames<BannerStatus> {
  static constexpr std::pair<const char*, BannerStatus> values[] = {{"Show", BannerStatus::Show},
                                                                    {"Hide", BannerStatus::Hide}};
};

class MobAdsNetwork : public Component {
 public:
  MobAdsNetwork();
  ~MobAdsNetwork() override;

  // The one live manager; empty until the first manager object is created.
  inline static Ref<MobAdsNetwork> instance;

  BannerStatus statusOfBanner = BannerStatus::Show;
  BannerStatus statusOfCustomBanner = BannerStatus::Show;
  // Ad units (the network's published test units until configuration replaces them).
  std::string BannerID = "ca-app-pub-3940256099942544/6300978111";
  std::string CustomBannerID = "ca-app-pub-3940256099942544/6300978111";
  std::string RewardedVideoId = "ca-app-pub-3940256099942544/5224354917";
  std::string RewardedInterstitialId = "ca-app-pub-3940256099942544/5354046379";
  std::string AppOpenId = "ca-app-pub-3940256099942544/3419835294";
  std::string NativeId = "ca-app-pub-3940256099942544/2247696110";
  std::string PackageName;                   // the app's store package name
  std::vector<std::string> InterstitialIds;  // interstitial units in order of preference
  int interstitialCounter = 0;               // index of the next interstitial load
  bool initialized = false;        // true once the primary network reported its initialisation
  bool initializedCalled = false;  // true while a delayed initialisation is pending
  // Which formats are requested when initialisation completes.
  bool bannerUsed = true;
  bool customBannerUsed = true;
  bool intersitialUsed = true;
  bool rewardedAdUsed = true;
  bool rewardedInterstitialUsed = true;
  bool appOpenAdUsed = true;
  bool nativeAdUsed = true;
  Ref<SceneObject> adNativePanel;  // deactivated when the manager starts
  // The actions of the latest rewarded request; replaced by the next one, never cleared.
  std::function<void()> successAction;
  std::function<void()> failAction;

  static constexpr double kInitRetrySeconds = 5.0;  // real time

  // --- operations -------------------------------------------------------------
  void InitializeAds();
  void InitializeWithTimeDelay();
  void ShowBanner();
  void HideBanner();
  void ShowCustomBanner();
  void HideCustomBanner();
  void ShowInterstitial();
  void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail);
  void ShowRewardedAd();
  void ShowRewardedInterstitialAd();
  void ShowAppOpenAd();
  void ShowNativeAd();
  void HideNativeAd();
  void RateUs();
  bool IsAdAvailable() const;

  // Read-only views for the trace and tests.
  bool hasBannerView() const { return bannerView_ != nullptr; }
  bool hasCustomBannerView() const { return customBannerView_ != nullptr; }
  // True for a manager that found another one alive and is removing itself.
  bool isDuplicate() const { return duplicate_; }

  void awake() override;
  void start() override;
  void onDestroy() override;

  static void describe(Schema<MobAdsNetwork>& s);

 private:
  bool online() const;
  bool isTheInstance() const { return instance.get() == this; }
  void report(const char* operation);
  void onInitializationComplete();
  Sequence delayedInitialization();
  void RequestBanner();
  void RequestCustomBanner();
  void subscribeBanner(adsdk::BannerView& view, bool custom);
  void applyBannerState(bool custom);
  void fallbackShowInterstitial();
  void fallbackShowRewardedAd();

  std::unique_ptr<adsdk::BannerView> bannerView_;
  std::unique_ptr<adsdk::BannerView> customBannerView_;
  bool duplicate_ = false;
};

}  // namespace cr
