// The persistent ad manager. Every ad request of the game goes through the one
// live manager (`keptInstance<MobAdsNetwork>(e)`); every operation returns at once and gives no result (the
// rewarded actions run later, when the network reports).
//
// Lifetime: the first manager object to be created is kept across scene loads
// in the engine's state; a manager brought by a later scene destroys its own
// object at creation and never acts. When the kept manager's scene starts it
// logs its package name (until initialised) and calls InitializeAds().
//
// Initialisation: online, the primary network is initialised once per run
// (every request tagged as child-directed, under the age of consent, rated G,
// and non-personalised, always; the trace names the flags)
// and its completion sets `initialized` for the rest of the run, then loads
// each format whose *Used flag is on; a call while it runs logs and does
// nothing. Offline, a retry is scheduled 5 s of real time later (one pending
// retry at a time).
//
// Formats, each held as at most one ad object owned by the manager, in a slot
// (ads/AdSlot.h) whose table names the events it handles, their trace words
// and log lines:
// - banner (320x50, top) and custom banner (300x250, bottom left): the wanted
//   state is recorded first and applied when a view loads;
// - interstitial: rotates over the first three of `InterstitialIds` (a failed
//   load moves the next one down the list, a shown and closed ad sends it back
//   to the first); reloaded after each close;
// - rewarded ad: runs `successAction` when earned, `failAction` when it fails
//   to show; reloaded after each close;
// - rewarded interstitial and app-open ad: loaded through a callback; the
//   app-open ad is good for 4 hours after it loaded;
// - native ad: stored by the network's event with `nativeAdLoaded` raised; the
//   next frame update puts it in the native-ad panel and registers the views.
// An interstitial or rewarded request that finds nothing loaded goes to the
// fallback network (FallbackAdsManager), dropped when there is none.
//
// Threads: every network callback is handled on the main loop; one raised on
// another thread waits in a MainLoopQueue that the frame update drains.
//
// Every operation asked of the manager, and every network event, is reported
// to the engine's trace as kind "ad".
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdSlot.h"
#include "ads/MainLoopQueue.h"
#include "platform/adsdk/PrimaryAdSdk.h"
#include "platform/content/Schema.h"
#include "platform/core/Persistent.h"

namespace cr {

class Canvas;
class RawImage;
class Text;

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

  BannerStatus statusOfBanner = BannerStatus::Show;
  BannerStatus statusOfCustomBanner = BannerStatus::Show;
  Ref<Canvas> nativeAdCanvas;  // enabled by ShowNativeAd, disabled by HideNativeAd
  // Ad units (the network's published test units until configuration replaces them).
  std::string BannerID = "ca-app-pub-3940256099942544/6300978111";
  std::string CustomBannerID = "ca-app-pub-3940256099942544/6300978111";
  std::string RewardedVideoId = "ca-app-pub-3940256099942544/5224354917";
  std::string RewardedInterstitialId = "ca-app-pub-3940256099942544/5354046379";
  std::string AppOpenId = "ca-app-pub-3940256099942544/3419835294";
  std::string NativeId = "ca-app-pub-3940256099942544/2247696110";
  std::string PackageName;  // the app's store package name
  // Interstitial units in order of preference; the rotation only ever reaches the first three.
  std::vector<std::string> InterstitialIds;
  int interstitialCounter = 0;  // index of the next interstitial load
  std::unique_ptr<adsdk::BannerView> bannerView;
  std::unique_ptr<adsdk::BannerView> customBannerView;
  std::unique_ptr<adsdk::InterstitialAd> interstitial;
  std::unique_ptr<adsdk::RewardedAd> rewardedAd;
  std::unique_ptr<adsdk::RewardedInterstitialAd> rewardedInterstitialAd;
  std::unique_ptr<adsdk::AppOpenAd> OpenAppAd;
  std::unique_ptr<adsdk::NativeAdLoader> nativeLoader;  // the loader of the latest native-ad request
  std::shared_ptr<adsdk::NativeAd> nativeAd;            // the last native ad received
  bool nativeAdLoaded = false;                          // raised by the network's event, cleared by the next update
  std::chrono::system_clock::time_point loadTime;       // UTC, when OpenAppAd finished loading
  bool isShowingAd = false;                             // the app-open ad is on screen
  bool initialized = false;                             // true once the primary network reported its initialisation
  bool initializedCalled = false;                       // true while a delayed initialisation is pending
  // Which formats are requested when initialisation completes.
  bool bannerUsed = true;
  bool customBannerUsed = true;
  bool interstitialUsed = true;
  bool rewardedAdUsed = true;
  bool rewardedInterstitialUsed = true;
  bool appOpenAdUsed = true;
  bool nativeAdUsed = true;
  Ref<SceneObject> adNativePanel;  // deactivated when the manager starts, activated by a native ad
  Ref<RawImage> adIcon;
  Ref<RawImage> adChoices;
  Ref<Text> adHeadline;
  Ref<Text> adCallToAction;
  Ref<Text> adAdvertiser;
  // The actions of the latest rewarded request; replaced by the next one, never cleared.
  std::function<void()> successAction;
  std::function<void()> failAction;

  // The shortest real play time between two full-screen ads (s); an interstitial
  // request sooner is answered as no ad. 0: every request may show one.
  float minSecondsBetweenFullScreenAds = 0;
  // A native ad with no fill is asked for again after this wait, one second
  // longer after each failure in a row, up to the cap (real seconds).
  static constexpr double kNativeRetryFirstSeconds = 1.0;
  static constexpr double kNativeRetryMaxSeconds = 10.0;

  static constexpr double kInitRetrySeconds = 5.0;  // real time
  static constexpr double kAppOpenAdHours = 4.0;    // an app-open ad older than this is not shown

  // --- operations -------------------------------------------------------------
  void InitializeAds();
  void InitializeWithTimeDelay();
  void ShowBanner();
  void HideBanner();
  void ShowCustomBanner();
  void HideCustomBanner();
  void ShowInterstitial();
  void LoadInterstitial(int id);
  void LoadInterstitial();
  void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail);
  void ShowRewardedAd();
  void CreateAndLoadRewardedAd();
  void ShowRewardedInterstitialAd();
  void CreateAndLoadRewardedInterstitialAd();
  void LoadAppOpenAd();
  void ShowAppOpenAd();
  bool IsAdAvailable() const;
  void RequestNativeAd();
  void ShowNativeAd();
  void HideNativeAd();
  void RateUs();
  // The empty request (no keywords), asking for non-personalised ads ("npa" = "1").
  adsdk::AdRequest CreateAdRequest();
  // A full-screen ad came on screen (either network): the spacing counts from now.
  void FullScreenAdShown();

  // Read-only views for the trace and tests.
  bool hasBannerView() const { return bannerView != nullptr; }
  bool hasCustomBannerView() const { return customBannerView != nullptr; }
  // True for a manager that found another one alive and is removing itself.
  bool isDuplicate() const { return duplicate_; }
  MainLoopQueue& mainLoop() { return mainLoop_; }

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  static void describe(Schema<MobAdsNetwork>& s);

 private:
  bool online() const;
  bool isTheInstance() const { return keptInstance<MobAdsNetwork>(engine()) == this; }
  void report(const char* operation);
  void onInitializationComplete();
  Sequence delayedInitialization();
  void RequestBanner();
  void RequestCustomBanner();
  void wireBanner(AdSlot<adsdk::BannerView>& slot, bool custom);
  void applyBannerState(bool custom);
  void wireInterstitial();
  void wireRewarded();
  void wireRewardedInterstitial();
  void wireAppOpen();
  void wireNative();
  void showNativeAdInPanel();
  void fallbackShowInterstitial();
  void fallbackShowRewardedAd();
  MainLoopQueue mainLoop_;
  // One slot per format over the fields above: a handler that has waited for
  // the main loop acts only while its object is still the one held.
  AdSlotHost slots_{*this, mainLoop_};
  AdSlot<adsdk::BannerView> banner_{slots_, bannerView, "banner"};
  AdSlot<adsdk::BannerView> customBanner_{slots_, customBannerView, "custom banner"};
  AdSlot<adsdk::InterstitialAd> interstitial_{slots_, interstitial, "interstitial"};
  AdSlot<adsdk::RewardedAd> rewarded_{slots_, rewardedAd, "rewarded"};
  AdSlot<adsdk::RewardedInterstitialAd> rewardedInterstitial_{slots_, rewardedInterstitialAd, "rewarded interstitial"};
  AdSlot<adsdk::AppOpenAd> appOpen_{slots_, OpenAppAd, "app open"};
  AdSlot<adsdk::NativeAdLoader> native_{slots_, nativeLoader, "native"};
  bool duplicate_ = false;
  bool initializing_ = false;     // the network was asked to initialise; its completion is awaited
  double lastFullScreenAt_ = -1;  // real time the last full-screen ad came on screen
  double nativeRetrySeconds_ = kNativeRetryFirstSeconds;
  Sequence nativeRetry(double seconds);
};

}  // namespace cr
