#include "ads/MobAdsNetwork.h"

#include "platform/adsdk/PrimaryAdSdk.h"
#include "platform/core/Engine.h"
#include "platform/net/Connectivity.h"

namespace cr {

MobAdsNetwork::MobAdsNetwork() = default;
MobAdsNetwork::~MobAdsNetwork() = default;

// --- lifetime -------------------------------------------------------------------

void MobAdsNetwork::awake() {
  if (instance && !isTheInstance()) {
    // A later scene's copy: the first manager keeps all its state.
    duplicate_ = true;
    engine().destroy(&object());
    return;
  }
  instance = this;
  object().markPersistent();
}

void MobAdsNetwork::start() {
  if (!isTheInstance()) return;  // a duplicate still starts before its deferred removal
  if (!instance->initialized) {
    if (PackageName.empty()) engine().log().error("Enter a valid package name in inspector view!");
    else engine().log().log("Package Name IS :" + PackageName);
  }
  interstitialCounter = 0;
  if (adNativePanel) adNativePanel->setActive(false);
  InitializeAds();
}

void MobAdsNetwork::onDestroy() {
  // Only at the end of the run; the banners leave the screen with the manager.
  if (bannerView_) bannerView_->destroy();
  if (customBannerView_) customBannerView_->destroy();
  bannerView_.reset();
  customBannerView_.reset();
}

bool MobAdsNetwork::online() const { return net::isOnline(engine().connectivity().reachability()); }

void MobAdsNetwork::report(const char* operation) { engine().report("ad", operation); }

// --- initialisation -------------------------------------------------------------

void MobAdsNetwork::InitializeAds() {
  report("InitializeAds");
  if (initialized) return;
  if (online()) {
    Ref<MobAdsNetwork> self(this);
    // Every completion that arrives runs the handler (a second call while the
    // first is running asks the network again).
    engine().primaryAds().initialize([self](const adsdk::InitializationStatus&) {
      if (self) self->onInitializationComplete();
    });
    engine().primaryAds().setAppPauseOnBackground(true);
    return;
  }
  InitializeWithTimeDelay();
}

void MobAdsNetwork::InitializeWithTimeDelay() { startSequence(delayedInitialization()); }

Sequence MobAdsNetwork::delayedInitialization() {
  if (initializedCalled) co_return;  // one pending retry at a time
  initializedCalled = true;
  co_await waitRealSeconds(kInitRetrySeconds);
  initializedCalled = false;
  InitializeAds();
}

void MobAdsNetwork::onInitializationComplete() {
  initialized = true;
  if (bannerUsed) RequestBanner();
  if (customBannerUsed) RequestCustomBanner();
  // The full-screen and native formats are requested here once they are loaded
  // from the primary network (intersitialUsed, rewardedAdUsed, ...).
}

// --- banners --------------------------------------------------------------------

void MobAdsNetwork::subscribeBanner(adsdk::BannerView& view, bool custom) {
  // The views belong to this manager and die with it, so `this` outlives every event.
  view.onAdLoaded.add([this, custom] {
    engine().log().log("HandleAdLoaded event received");
    applyBannerState(custom);
  });
  view.onAdFailedToLoad.add([this](const adsdk::AdError& e) {
    // No retry: the view stays and later show requests show it.
    engine().log().log("HandleFailedToReceiveAd event received with message: " + e.toString());
  });
  view.onAdOpening.add([this] { engine().log().log("HandleAdOpened event received"); });
  view.onAdClosed.add([this] { engine().log().log("HandleAdClosed event received"); });
}

void MobAdsNetwork::RequestBanner() {
  if (bannerView_) bannerView_->destroy();
  bannerView_ = engine().primaryAds().createBannerView(BannerID, adsdk::AdSize::banner(), adsdk::AdPosition::Top);
  if (!bannerView_) return;
  subscribeBanner(*bannerView_, false);
  bannerView_->loadAd(adsdk::AdRequest{});
}

void MobAdsNetwork::RequestCustomBanner() {
  if (customBannerView_) customBannerView_->destroy();
  customBannerView_ = engine().primaryAds().createBannerView(CustomBannerID, adsdk::AdSize::mediumRectangle(),
                                                             adsdk::AdPosition::BottomLeft);
  if (!customBannerView_) return;
  subscribeBanner(*customBannerView_, true);
  customBannerView_->loadAd(adsdk::AdRequest{});
}

// Applies the wanted state of one banner: shown (requested when there is no
// view yet) or hidden; before initialisation only the wanted state counts.
void MobAdsNetwork::applyBannerState(bool custom) {
  if (!initialized) return;
  auto& view = custom ? customBannerView_ : bannerView_;
  if ((custom ? statusOfCustomBanner : statusOfBanner) == BannerStatus::Hide) {
    if (view) view->hide();
  } else if (view) {
    view->show();
  } else if (custom) {
    RequestCustomBanner();
  } else {
    RequestBanner();
  }
}

void MobAdsNetwork::ShowBanner() {
  report("ShowBanner");
  statusOfBanner = BannerStatus::Show;
  applyBannerState(false);
}

void MobAdsNetwork::HideBanner() {
  report("HideBanner");
  statusOfBanner = BannerStatus::Hide;
  applyBannerState(false);
}

void MobAdsNetwork::ShowCustomBanner() {
  report("ShowCustomBanner");
  statusOfCustomBanner = BannerStatus::Show;
  applyBannerState(true);
}

void MobAdsNetwork::HideCustomBanner() {
  report("HideCustomBanner");
  statusOfCustomBanner = BannerStatus::Hide;
  applyBannerState(true);
}

// --- full-screen formats --------------------------------------------------------
// No primary full-screen ad is loaded yet, so each request takes the path of a
// format with nothing loaded.

void MobAdsNetwork::ShowInterstitial() {
  report("ShowInterstitial");
  fallbackShowInterstitial();
}

void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
  report("ShowRewardedAd");
  successAction = std::move(Success);
  failAction = std::move(Fail);
  fallbackShowRewardedAd();
}

void MobAdsNetwork::ShowRewardedAd() {
  report("ShowRewardedAd");
  engine().log().log("Rewarded ad is not ready yet");
}

void MobAdsNetwork::ShowRewardedInterstitialAd() {
  report("ShowRewardedInterstitialAd");
  engine().log().log("Rewarded Interstitial ad is not ready yet");
}

bool MobAdsNetwork::IsAdAvailable() const { return false; }  // no app-open ad is held

void MobAdsNetwork::ShowAppOpenAd() {
  report("ShowAppOpenAd");
  if (!IsAdAvailable()) engine().log().error("App open ad is not ready yet.");
}

// The native-ad canvas is shown and hidden here once the manager holds one.
void MobAdsNetwork::ShowNativeAd() { report("ShowNativeAd"); }
void MobAdsNetwork::HideNativeAd() { report("HideNativeAd"); }

void MobAdsNetwork::RateUs() {
  report("RateUs");
  engine().openUrl("market://details?id=" + PackageName);
}

// The fallback network takes these requests once it is part of the game; until
// then a request that reaches it is dropped, as with no fallback manager alive.
void MobAdsNetwork::fallbackShowInterstitial() {}
void MobAdsNetwork::fallbackShowRewardedAd() {}

void MobAdsNetwork::describe(Schema<MobAdsNetwork>& s) {
  s.field("statusOfBanner", &MobAdsNetwork::statusOfBanner);
  s.field("statusOfCustomBanner", &MobAdsNetwork::statusOfCustomBanner);
  s.field("BannerID", &MobAdsNetwork::BannerID);
  s.field("CustomBannerID", &MobAdsNetwork::CustomBannerID);
  s.field("RewardedVideoId", &MobAdsNetwork::RewardedVideoId);
  s.field("RewardedInterstitialId", &MobAdsNetwork::RewardedInterstitialId);
  s.field("AppOpenId", &MobAdsNetwork::AppOpenId);
  s.field("NativeId", &MobAdsNetwork::NativeId);
  s.field("PackageName", &MobAdsNetwork::PackageName);
  s.field("InterstitialIds", &MobAdsNetwork::InterstitialIds);
  s.field("interstitialCounter", &MobAdsNetwork::interstitialCounter);
  s.field("bannerUsed", &MobAdsNetwork::bannerUsed);
  s.field("customBannerUsed", &MobAdsNetwork::customBannerUsed);
  s.field("intersitialUsed", &MobAdsNetwork::intersitialUsed);
  s.field("rewardedAdUsed", &MobAdsNetwork::rewardedAdUsed);
  s.field("rewardedInterstitialUsed", &MobAdsNetwork::rewardedInterstitialUsed);
  s.field("appOpenAdUsed", &MobAdsNetwork::appOpenAdUsed);
  s.field("nativeAdUsed", &MobAdsNetwork::nativeAdUsed);
  s.field("adNativePanel", &MobAdsNetwork::adNativePanel);
  s.hook("InitializeAds", &MobAdsNetwork::InitializeAds);
  s.hook("ShowBanner", &MobAdsNetwork::ShowBanner);
  s.hook("HideBanner", &MobAdsNetwork::HideBanner);
  s.hook("ShowCustomBanner", &MobAdsNetwork::ShowCustomBanner);
  s.hook("HideCustomBanner", &MobAdsNetwork::HideCustomBanner);
  s.hook("ShowInterstitial", &MobAdsNetwork::ShowInterstitial);
  s.hook("RateUs", &MobAdsNetwork::RateUs);
}

}  // namespace cr
