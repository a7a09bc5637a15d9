/*
 * Drives the second ad network, which stands in when the primary one has no interstitial or
 * rewarded video ready. start() leads to InitializeAds(), the network answers through the listener
 * methods, and the completion event starts the first loads. A show then runs from onShowStart(),
 * which reloads the unit and stops game time, to onShowComplete(), which starts time again and
 * pays out a finished rewarded video. Results reach the scene through the kept
 * RewardedVideoScript, and MobAdsNetwork is told when a show starts so that its pause between
 * full-screen ads counts these too.
 */
#include "ads/FallbackAdsManager.h"

#include "ads/AdConsent.h"
#include "ads/MobAdsNetwork.h"

#include <utility>

#include "ads/RewardedVideoScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Persistent.h"

namespace cr {

void FallbackAdsManager::awake() {
  if (!keepFirstInstance(*this)) duplicate_ = true;
  // Both the kept wrapper and a leaving copy pick their ad units.
  _bannerAdUnitId = _androidBannerId;
  // runningOnIos() is a constant false, so the Android identifier is chosen,
  // "Interstitial_Android" unless the content sets another. The banner and rewarded units take
  // theirs without asking for the platform.
  _interstitialAdUnitId = runningOnIos() ? _iOSInterstitialId : _androidInterstitialId;
  _rewardedAdUnitId = _androidRewardedId;
}

void FallbackAdsManager::start() {
  if (!isTheInstance()) return;  // a copy still starts before its deferred removal
  InitializeAds();
}

void FallbackAdsManager::report(const std::string& what) { engine().report("ad", "fallback " + what); }

// The offers of the scene hear of every failure; with none alive it is dropped.
void FallbackAdsManager::rewardFailed() {
  // Failures of the interstitial unit arrive here as well as those of the rewarded one, because
  // the callers do not check which unit failed.
  if (RewardedVideoScript* offers = keptInstance<RewardedVideoScript>(engine())) offers->RewardFailed();
}

// --- initialisation and loads ---------------------------------------------------

adsdk::PrivacySettings FallbackAdsManager::privacySettings() {
  adsdk::PrivacySettings p;
  p.childDirected = true;  // a game for young children: always
  p.underAgeOfConsent = true;
  p.personalisedAds = kPersonalisedAds;
  return p;
}

void FallbackAdsManager::InitializeAds() {
  report("InitializeAds");
  _gameId = _androidGameId;
  adsdk::SecondAdSdk& sdk = engine().secondAds();
  // A network that is already initialised or not supported is left alone: there is no second
  // initialize(), and so no completion event and no loads from this call.
  if (!sdk.isInitialized() && sdk.isSupported()) {
    // Who the ads are for goes first, so no request is ever made without it.
    const adsdk::PrivacySettings p = privacySettings();
    sdk.setPrivacy(p);
    auto yes = [](bool b) { return b ? "yes" : "no"; };
    report(std::string("flags: child-directed ") + yes(p.childDirected) + ", under age of consent " +
           yes(p.underAgeOfConsent) + ", personalised " + yes(p.personalisedAds));
    // This component is handed over as the listener, so the answer comes back in
    // onInitializationComplete() or onInitializationFailed(), and only the first of these goes on
    // to load ads.
    sdk.initialize(_gameId, _testMode, this);
  }
}

void FallbackAdsManager::onInitializationComplete() {
  report("event initialization complete");
  engine().log().log("Orbit Ads initialization complete.");
  LoadAds();
}

void FallbackAdsManager::onInitializationFailed(adsdk::InitializationError error, const std::string& message) {
  report("event initialization failed");
  engine().log().log(std::string("Orbit Ads Initialization Failed: ") + adsdk::errorName(error) + " - " + message);
}

void FallbackAdsManager::LoadAds() {
  if (BannerUsed) LoadBannerAd();
  if (InterstitialUsed) LoadInterstitial();
  if (RewardedAdUsed) LoadRewardedAd();
}

void FallbackAdsManager::LoadBannerAd() {
  // The banner callbacks may arrive after this component is gone, so they hold a Ref, which then
  // tests false, instead of a bare `this`.
  Ref<FallbackAdsManager> self(this);
  adsdk::BannerLoadOptions options;
  options.loadCallback = [self] {
    if (!self) return;
    self->report("event banner loaded");
    self->engine().log().log("Banner loaded");
  };
  options.errorCallback = [self](const std::string& message) {
    if (!self) return;
    self->report("event banner failed to load");
    self->engine().log().log("Banner Error: " + message);
  };
  engine().secondAds().bannerLoad(_bannerAdUnitId, std::move(options));
}

// Both full-screen units share this one listener, which is why the load and show events are told
// apart by ad unit id.
void FallbackAdsManager::LoadInterstitial() { engine().secondAds().load(_interstitialAdUnitId, this); }
void FallbackAdsManager::LoadRewardedAd() { engine().secondAds().load(_rewardedAdUnitId, this); }

void FallbackAdsManager::onAdLoaded(const std::string& adUnitId) {
  report("event loaded " + adUnitId);
  engine().log().log("Ad Loaded: " + adUnitId);
}

void FallbackAdsManager::onAdFailedToLoad(const std::string& adUnitId, adsdk::LoadError error, const std::string& message) {
  report("event failed to load " + adUnitId);
  engine().log().log("Error loading Ad Unit " + adUnitId + ": " + adsdk::errorName(error) + " - " + message);
  rewardFailed();
}

// --- showing --------------------------------------------------------------------

void FallbackAdsManager::ShowInterstitial() {
  report("ShowInterstitial");
  engine().secondAds().show(_interstitialAdUnitId, this);
}

void FallbackAdsManager::ShowRewardedAd() {
  report("ShowRewardedAd");
  engine().secondAds().show(_rewardedAdUnitId, this);
}

void FallbackAdsManager::onShowStart(const std::string& adUnitId) {
  report("event show start " + adUnitId);
  // The unit is loaded again while its ad is still playing, which gives the next ad that time to
  // arrive. With the default ids, a start of "Rewarded_Android" fails the first test and passes
  // the second, so just the rewarded unit is reloaded.
  if (adUnitId == _interstitialAdUnitId && InterstitialUsed) LoadInterstitial();
  if (adUnitId == _rewardedAdUnitId && RewardedAdUsed) LoadRewardedAd();
  engine().time().timeScale = 0;  // the game waits while the ad covers it
  if (MobAdsNetwork* m = keptInstance<MobAdsNetwork>(engine())) m->FullScreenAdShown();
}

void FallbackAdsManager::onShowClick(const std::string& adUnitId) { report("event show click " + adUnitId); }

void FallbackAdsManager::onShowComplete(const std::string& adUnitId, adsdk::ShowCompletionState state) {
  report("event show complete " + adUnitId + " " + adsdk::stateName(state));
  // Ends the stop made in onShowStart() for either unit and whatever the ending, so a skipped ad
  // cannot leave the game frozen; the reward is decided afterwards.
  engine().time().timeScale = 1;
  // A skipped or undetermined ending earns nothing.
  if (adUnitId == _rewardedAdUnitId && state == adsdk::ShowCompletionState::Completed) {
    engine().log().log("Orbit Ads Ad Completed");
    if (RewardedVideoScript* offers = keptInstance<RewardedVideoScript>(engine())) offers->RewardSuccessful();
  }
}

void FallbackAdsManager::onShowFailure(const std::string& adUnitId, adsdk::ShowError error, const std::string& message) {
  // A show that never started leaves the time scale as it is.
  report("event show failed " + adUnitId);
  engine().log().log("Error showing Ad Unit " + adUnitId + ": " + adsdk::errorName(error) + " - " + message);
  rewardFailed();
}

// --- banner hooks ---------------------------------------------------------------

void FallbackAdsManager::ShowBanner() {
  report("ShowBanner");
  engine().secondAds().bannerShow(_bannerAdUnitId, adsdk::BannerOptions{});
}

void FallbackAdsManager::HideBanner() {
  report("HideBanner");
  engine().secondAds().bannerHide(false);
}

void FallbackAdsManager::describe(Schema<FallbackAdsManager>& s) {
  s.field("_testMode", &FallbackAdsManager::_testMode);
  s.field("_androidGameId", &FallbackAdsManager::_androidGameId);
  s.field("_iOSGameId", &FallbackAdsManager::_iOSGameId);
  s.field("BannerUsed", &FallbackAdsManager::BannerUsed);
  s.field("_androidBannerId", &FallbackAdsManager::_androidBannerId);
  s.field("_iOSBannerId", &FallbackAdsManager::_iOSBannerId);
  // The key is spelt differently from the member InterstitialUsed. Content is matched on this
  // text, so the two spellings are not interchangeable.
  s.field("IntersitialUsed", &FallbackAdsManager::InterstitialUsed);
  s.field("_androidInterstitialId", &FallbackAdsManager::_androidInterstitialId);
  s.field("_iOSInterstitialId", &FallbackAdsManager::_iOSInterstitialId);
  s.field("RewardedAdUsed", &FallbackAdsManager::RewardedAdUsed);
  s.field("_androidRewardedId", &FallbackAdsManager::_androidRewardedId);
  s.field("_iOSRewardedId", &FallbackAdsManager::_iOSRewardedId);
  s.hook("InitializeAds", &FallbackAdsManager::InitializeAds);
  s.hook("ShowInterstitial", &FallbackAdsManager::ShowInterstitial);
  s.hook("ShowRewardedAd", &FallbackAdsManager::ShowRewardedAd);
  s.hook("ShowBanner", &FallbackAdsManager::ShowBanner);
  s.hook("HideBanner", &FallbackAdsManager::HideBanner);
}

}  // namespace cr
