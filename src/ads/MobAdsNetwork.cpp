/*
 * Runs the primary ad network for the whole game, from banners to native ads. The constructor
 * gives each format's slot its table of event handlers; start() asks for initialisation, and its
 * completion sends the first request of every format that is switched on. After that, a
 * full-screen ad that is ready is shown on request, a missing one is requested, and the event that
 * closes an ad loads its successor. Interstitials, and rewarded videos asked for with callbacks,
 * also go to FallbackAdsManager when none is ready. update() runs the events queued from other
 * threads and puts a newly loaded native ad into its panel.
 */
#include "ads/MobAdsNetwork.h"

#include <algorithm>

#include "ads/AdConsent.h"
#include "ads/FallbackAdsManager.h"
#include "platform/clock/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Persistent.h"
#include "platform/net/Connectivity.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace cr {

namespace {

// The run-time texture of a native ad's image.
TextureRef toTexture(const adsdk::NativeImage& image, Engine& e, const std::string& name) {
  auto t = std::make_shared<Texture>();
  t->width = image.width;
  t->height = image.height;
  t->rgba = image.rgba;
  t->name = name;
  // Each call makes a new texture with the next id, so the images of a later native ad do not
  // overwrite the texture of an earlier one.
  t->id = e.assets().nextTextureId();
  return t;
}

// Where a UI element is on the device screen now (normalised over the whole
// device, from its top left), or nothing while it is not drawn: object inactive, or no enabled canvas.
std::optional<adsdk::ScreenRect> screenBoundsOf(const Graphic& g) {
  if (!g.isActiveAndEnabled() || !g.canvas()) return std::nullopt;
  const ViewFrame f = viewFrame(g.engine());
  if (f.halfWidth <= 0 || f.halfHeight <= 0) return std::nullopt;
  const Rect r = g.localRect();
  // The extremes start far outside any normalised position, so the first corner replaces all four.
  // All corners are taken because the element may be rotated or flipped, and the result is the
  // upright box around them.
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (Vec2 corner : {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y + r.h}}) {
    const Vec3 w = g.object().transformPoint({corner.x, corner.y, 0});
    // Maps the world position into the view, 0 at the left edge and 1 at the right. With centre 0
    // and halfWidth 5, x = -5 gives 0, x = 0 gives 0.5 and x = 5 gives 1.
    const float nx = (w.x - (f.centre.x - f.halfWidth)) / (2 * f.halfWidth);
    // World y grows upwards and screen y downwards, hence the 1 minus. With centre 0 and
    // halfHeight 10, y = 10 gives 0 (the top) and y = -10 gives 1.
    const float ny = 1 - (w.y - (f.centre.y - f.halfHeight)) / (2 * f.halfHeight);
    minX = std::min(minX, nx);
    maxX = std::max(maxX, nx);
    minY = std::min(minY, ny);
    maxY = std::max(maxY, ny);
  }
  // The networks meet the whole device: the view's place in it counts.
  return g.engine().device().viewToDevice(adsdk::ScreenRect{minX, minY, maxX - minX, maxY - minY});
}

adsdk::NativeAssetView viewOf(const Graphic& g, const char* asset) {
  // The returned function works out the bounds each time it is called, so it follows an element
  // that moves or is hidden. It may outlive the element, so it holds a Ref and answers with
  // nothing once the element is gone. The cast is there because Ref<Graphic> takes a non-const
  // pointer; nothing is changed through it.
  Ref<Graphic> ref(const_cast<Graphic*>(&g));
  return {asset, [ref]() -> std::optional<adsdk::ScreenRect> {
            if (!ref) return std::nullopt;
            return screenBoundsOf(*ref);
          }};
}

}  // namespace

MobAdsNetwork::MobAdsNetwork() {
  // The handler tables are set up once, before any ad exists, so the request methods below only
  // have to supply ad objects to the slots. The flag tells the two banners' shared wiring which
  // wanted state to apply.
  wireBanner(banner_, false);
  wireBanner(customBanner_, true);
  wireInterstitial();
  wireRewarded();
  wireRewardedInterstitial();
  wireAppOpen();
  wireNative();
}
MobAdsNetwork::~MobAdsNetwork() = default;

// --- lifetime -------------------------------------------------------------------

void MobAdsNetwork::awake() {
  if (!keepFirstInstance(*this)) {
    duplicate_ = true;  // a later scene's copy: the first manager keeps all its state
    return;
  }
  // A game for young children: every request is tagged as child-directed,
  // under the age of consent, general audiences only.
  adsdk::RequestConfiguration config = engine().primaryAds().requestConfiguration();
  // Only these three fields change; the rest of the configuration is written back as it was read.
  // This belongs in awake(), because start() may send the initialisation at once and the first ad
  // requests follow from it.
  config.tagForChildDirectedTreatment = adsdk::ChildDirectedTreatment::Yes;
  config.tagForUnderAgeOfConsent = adsdk::UnderAgeOfConsent::Yes;
  config.maxAdContentRating = adsdk::MaxAdContentRating::G;
  engine().primaryAds().setRequestConfiguration(config);
}

void MobAdsNetwork::start() {
  if (!isTheInstance()) return;  // a duplicate still starts before its deferred removal
  if (!initialized) {
    if (PackageName.empty()) engine().log().error("Enter a valid package name in inspector view!");
    else engine().log().log("Package Name IS :" + PackageName);
  }
  // The rotation begins at the first interstitial unit, whatever counter value the content
  // supplied.
  interstitialCounter = 0;
  // The panel stays hidden until showNativeAdInPanel() has filled it, so its empty placeholders
  // are not seen.
  if (adNativePanel) adNativePanel->setActive(false);
  InitializeAds();
}

void MobAdsNetwork::update() {
  if (!isTheInstance()) return;
  // Draining comes first: a native ad whose loaded event was queued by another thread sets
  // nativeAdLoaded here and is shown in the same frame.
  mainLoop_.drain();
  if (nativeAdLoaded) {
    nativeAdLoaded = false;
    showNativeAdInPanel();
  }
}

void MobAdsNetwork::onDestroy() {
  // Only at the end of the run; the ads leave the screen with the manager.
  banner_.drop();
  customBanner_.drop();
  interstitial_.drop();
  rewarded_.drop();
  rewardedInterstitial_.drop();
  appOpen_.drop();
  native_.drop();
  // The native ad is held by a shared pointer of its own, apart from the loader in the slot, so it
  // needs its own release.
  nativeAd.reset();
}

bool MobAdsNetwork::online() const { return net::isOnline(engine().connectivity().reachability()); }

void MobAdsNetwork::report(const char* operation) { engine().report("ad", operation); }

// --- initialisation -------------------------------------------------------------

adsdk::AdRequest MobAdsNetwork::CreateAdRequest() { return childAdRequest(); }

// Ends in one of three ways: nothing to do (done or under way), a request to the network when
// online, or a delayed retry when offline. Ads are requested only after the network's completion
// event, not from here.
void MobAdsNetwork::InitializeAds() {
  report("InitializeAds");
  if (initialized) return;
  // Once per run: the menu and the manager both ask in the same frame, and a
  // second initialisation would load every format twice.
  if (initializing_) {
    engine().log().log("InitializeAds: already initialising");
    return;
  }
  if (online()) {
    initializing_ = true;
    const adsdk::RequestConfiguration& c = engine().primaryAds().requestConfiguration();
    auto yes = [](bool b) { return b ? "yes" : "no"; };
    engine().report("ad", std::string("primary flags: child-directed ") +
                              yes(c.tagForChildDirectedTreatment == adsdk::ChildDirectedTreatment::Yes) +
                              ", under age of consent " + yes(c.tagForUnderAgeOfConsent == adsdk::UnderAgeOfConsent::Yes) +
                              ", rated G " + yes(c.maxAdContentRating == adsdk::MaxAdContentRating::G) + ", personalised " +
                              yes(kPersonalisedAds));
    engine().primaryAds().initialize(slots_.guarded([this](const adsdk::InitializationStatus&) {
      slots_.reportEvent("initialization complete");
      if (initialized) return;  // a completion after the first changes nothing
      onInitializationComplete();
    }));
    engine().primaryAds().setAppPauseOnBackground(true);
    return;
  }
  InitializeWithTimeDelay();
}

void MobAdsNetwork::InitializeWithTimeDelay() { startSequence(delayedInitialization()); }

Sequence MobAdsNetwork::delayedInitialization() {
  if (initializedCalled) co_return;  // one pending retry at a time
  // Repeated calls while offline find this flag set and end at once. It must be cleared before
  // InitializeAds() runs again: if the device is still offline, that call starts a new sequence,
  // which would stop at the test above and end the retries. The wait uses real seconds, so a time
  // scale of 0 does not hold it up.
  initializedCalled = true;
  co_await waitRealSeconds(kInitRetrySeconds);
  initializedCalled = false;
  InitializeAds();
}

void MobAdsNetwork::onInitializationComplete() {
  // Set before the requests, because applyBannerState() does nothing until it is true, and a
  // banner's loaded event relies on that method to show or hide the view.
  initialized = true;
  if (bannerUsed) RequestBanner();
  if (customBannerUsed) RequestCustomBanner();
  if (interstitialUsed) LoadInterstitial(0);
  if (rewardedAdUsed) CreateAndLoadRewardedAd();
  if (rewardedInterstitialUsed) CreateAndLoadRewardedInterstitialAd();
  if (appOpenAdUsed) LoadAppOpenAd();
  if (nativeAdUsed) RequestNativeAd();
}

// --- banners --------------------------------------------------------------------

void MobAdsNetwork::wireBanner(AdSlot<adsdk::BannerView>& slot, bool custom) {
  using V = adsdk::BannerView;
  // A banner may finish loading after the game has asked to hide it, so the loaded event applies
  // the latest wanted state instead of simply showing the view.
  slot.wire({
      {&V::onAdLoaded, "loaded", "HandleAdLoaded event received", [this, custom] { applyBannerState(custom); }},
      // No retry: the view stays and later show requests show it.
      {&V::onAdFailedToLoad, "failed to load",
       AdLogText::withError("HandleFailedToReceiveAd event received with message: ")},
      {&V::onAdOpening, "opened", "HandleAdOpened event received"},
      {&V::onAdClosed, "closed", "HandleAdClosed event received"},
  });
}

void MobAdsNetwork::RequestBanner() {
  // The old view goes before its successor is made, so two banners never share the place at the
  // top.
  banner_.destroyHeld();
  auto view = engine().primaryAds().createBannerView(BannerID, adsdk::AdSize::banner(), adsdk::AdPosition::Top);
  if (adsdk::BannerView* v = banner_.put(std::move(view))) v->loadAd(CreateAdRequest());
}

void MobAdsNetwork::RequestCustomBanner() {
  customBanner_.destroyHeld();
  auto view = engine().primaryAds().createBannerView(CustomBannerID, adsdk::AdSize::mediumRectangle(),
                                                     adsdk::AdPosition::BottomLeft);
  if (adsdk::BannerView* v = customBanner_.put(std::move(view))) v->loadAd(CreateAdRequest());
}

// Applies the wanted state of one banner: shown (requested when there is no
// view yet) or hidden; before initialisation only the wanted state counts.
void MobAdsNetwork::applyBannerState(bool custom) {
  // An earlier wish is not lost: the status is already stored, and the loaded event of the banner
  // requested at initialisation brings it back here.
  if (!initialized) return;
  auto& view = custom ? customBannerView : bannerView;
  // Hiding without a view requests nothing. Showing without one does request it, even when
  // bannerUsed or customBannerUsed is off, since those switches only govern the request made at
  // initialisation.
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

// --- interstitial rotation ------------------------------------------------------

void MobAdsNetwork::LoadInterstitial(int id) {
  // With no unit configured there is nothing to load (and no index to fall back
  // to): the requests go to the fallback network.
  if (InterstitialIds.empty()) return;
  // An id outside the list is replaced by the rotation's own place. LoadInterstitial() only ever
  // calls back with a valid index, so the two overloads cannot call each other endlessly.
  if (id < 0 || id >= static_cast<int>(InterstitialIds.size())) {
    LoadInterstitial();
    return;
  }
  interstitial_.destroyHeld();
  auto ad = engine().primaryAds().createInterstitialAd(InterstitialIds[static_cast<size_t>(id)]);
  if (adsdk::InterstitialAd* a = interstitial_.put(std::move(ad))) a->loadAd(CreateAdRequest());
}

void MobAdsNetwork::LoadInterstitial() {
  if (InterstitialIds.empty()) return;
  // The counter can point past a short list. With two units, a failure at place 1 moves it to 2,
  // which is out of range, so the rotation returns to 0 here.
  if (interstitialCounter >= 0 && interstitialCounter < static_cast<int>(InterstitialIds.size())) {
    LoadInterstitial(interstitialCounter);
  } else {
    interstitialCounter = 0;
    LoadInterstitial(0);
  }
}

void MobAdsNetwork::wireInterstitial() {
  using A = adsdk::InterstitialAd;
  // The first unit is preferred and the next two are substitutes. Say there are three units and
  // the first fails: the counter goes from 0 to 1, and the next request asks for the second unit.
  // If that one loads, the counter returns to 0, so the request after it tries the first unit
  // again. A failure does not request anything by itself; the next show request does.
  interstitial_.wire({
      {&A::onAdLoaded, "loaded", "HandleInterstitialLoaded event received",
       [this] {
         if (interstitialCounter == 1 || interstitialCounter == 2) interstitialCounter = 0;
       }},
      {&A::onAdFailedToLoad, "failed to load",
       AdLogText::withError("HandleInterstitialFailedToLoad event received with message: "),
       [this] {
         interstitial_.unsubscribe();  // the object stays; the next request starts over
         interstitialCounter = interstitialCounter == 0 ? 1 : interstitialCounter == 1 ? 2 : 0;
       }},
      {&A::onAdOpening, "opened", [this] { FullScreenAdShown(); }, "HandleInterstitialOpened event received"},
      {&A::onAdClosed, "closed", "HandleInterstitialClosed event received",
       [this] {
         // The handlers come off the closed ad before LoadInterstitial() destroys it and puts the
         // next one in its place.
         interstitial_.unsubscribe();
         LoadInterstitial();
       }},
  });
}

// Called when an interstitial or rewarded ad of this network opens and when the fallback network
// starts a show. Unscaled time is needed because the fallback sets the time scale to 0 during its
// ads, which would stop scaled time.
void MobAdsNetwork::FullScreenAdShown() { lastFullScreenAt_ = engine().time().unscaledTime; }

void MobAdsNetwork::ShowInterstitial() {
  report("ShowInterstitial");
  // A negative time means that no full-screen ad has been recorded yet, so the first one is not
  // held back. With a minimum of 30 and an ad at 100, a request at 120 is refused and one at 130
  // goes through. A minimum of 0 refuses nothing.
  if (lastFullScreenAt_ >= 0 && engine().time().unscaledTime - lastFullScreenAt_ < minSecondsBetweenFullScreenAds) {
    // Too soon after the last one: as when no ad is ready (the loading bar goes on).
    report("ShowInterstitial too soon");
    return;
  }
  if (interstitial && interstitial->isLoaded()) {
    interstitial->show();
    return;
  }
  // Restarts a load still under way, at the current place in the rotation.
  if (online() && initialized) LoadInterstitial();
  // The load started above is for a later request; this one is passed to the fallback straight
  // away. Being offline or not yet initialised leads here too.
  fallbackShowInterstitial();
}

// --- rewarded ad ----------------------------------------------------------------

void MobAdsNetwork::CreateAndLoadRewardedAd() {
  // The object in hand is replaced, not destroyed.
  if (adsdk::RewardedAd* ad = rewarded_.put(engine().primaryAds().createRewardedAd(RewardedVideoId)))
    ad->loadAd(CreateAdRequest());
}

void MobAdsNetwork::wireRewarded() {
  using A = adsdk::RewardedAd;
  // An action is copied before it runs: it may start the next request, which replaces it.
  auto run = [](const std::function<void()>& action) {
    // An empty action tests false and is skipped, so callers may leave out either callback.
    if (const std::function<void()> copy = action) copy();
  };
  rewarded_.wire({
      {&A::onAdLoaded, "loaded", "RewardedAdLoaded event received"},
      {&A::onAdOpening, "opened", [this] { FullScreenAdShown(); }, "RewardedAdOpening event received"},
      {&A::onAdFailedToShow, "failed to show", [this, run] { run(failAction); },
       AdLogText::withMessage("RewardedAdFailedToShow event received with message: ")},
      {&A::onUserEarnedReward, "earned", AdLogText::none(), [this, run] { run(successAction); }},
      {&A::onAdClosed, "closed",
       [this] {
         // The closed ad's handlers are removed first, because CreateAndLoadRewardedAd() replaces
         // the object without destroying it.
         rewarded_.unsubscribe();
         CreateAndLoadRewardedAd();
       },
       "RewardedAdClosed event received"},
  });
}

void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
  report("ShowRewardedAd");
  // Stored before anything is shown, because the earned and failed-to-show handlers read them
  // later. They serve this network's events only: a video shown by the fallback reports to the
  // scene's RewardedVideoScript instead.
  successAction = std::move(Success);
  failAction = std::move(Fail);
  if (rewardedAd && rewardedAd->isLoaded()) {
    rewardedAd->show();
    return;
  }
  // Read before the next line puts a new ad into the slot; afterwards the pointer would no longer
  // tell whether there had been one. The log line at the end is written only for an ad that
  // existed but was not loaded.
  const bool hadAd = rewardedAd != nullptr;
  if (online() && initialized && rewardedAdUsed) CreateAndLoadRewardedAd();
  fallbackShowRewardedAd();
  if (hadAd) engine().log().log("Rewarded ad is not ready yet");
}

// The form used by scene hooks. With no loaded ad it only requests one: it neither turns to the
// fallback nor shows the new ad when it arrives, so the player has to ask again.
void MobAdsNetwork::ShowRewardedAd() {
  report("ShowRewardedAd");
  if (rewardedAd && rewardedAd->isLoaded()) {
    rewardedAd->show();
    return;
  }
  engine().log().log("Rewarded ad is not ready yet");
  CreateAndLoadRewardedAd();
}

// --- rewarded interstitial ------------------------------------------------------

void MobAdsNetwork::CreateAndLoadRewardedInterstitialAd() {
  // Here the network creates the ad itself and delivers it through the callback, so the slot is
  // emptied first and stays empty until then. That is why ShowRewardedInterstitialAd() takes a
  // held ad as ready and has no isLoaded() test.
  rewardedInterstitial_.drop();
  engine().primaryAds().loadRewardedInterstitialAd(
      RewardedInterstitialId, CreateAdRequest(),
      rewardedInterstitial_.loadCallback("Rewarded Interstitial Ad Not Loaded", [] {}));
}

void MobAdsNetwork::wireRewardedInterstitial() {
  using A = adsdk::RewardedInterstitialAd;
  rewardedInterstitial_.wire({
      {&A::onAdFailedToPresent, "failed to present", [this] { rewardedInterstitial_.unsubscribe(); },
       "Rewarded interstitial ad has failed to present."},
      {&A::onAdPresented, "presented", "Rewarded interstitial ad has presented."},
      {&A::onAdDismissed, "dismissed",
       [this] {
         // Dismissal is what brings the next ad: this one is let go of and a new load begins,
         // ready for the next show request.
         rewardedInterstitial_.unsubscribe();
         CreateAndLoadRewardedInterstitialAd();
       },
       "Rewarded interstitial ad has dismissed presentation."},
      {&A::onPaid, "paid", "Rewarded interstitial ad has received a paid event."},
  });
}

void MobAdsNetwork::ShowRewardedInterstitialAd() {
  report("ShowRewardedInterstitialAd");
  if (rewardedInterstitialAd) {
    // The reward of this format grants nothing.
    rewardedInterstitialAd->show(slots_.guarded([this](const adsdk::Reward&) {
      slots_.reportEvent("rewarded interstitial earned");
      engine().log().log("Reward Interstitial");
    }));
    return;
  }
  engine().log().log("Rewarded Interstitial ad is not ready yet");
  CreateAndLoadRewardedInterstitialAd();
}

// --- app-open ad ----------------------------------------------------------------

void MobAdsNetwork::LoadAppOpenAd() {
  // The old ad is given up before the new one is asked for, so IsAdAvailable() is false while the
  // load runs. loadTime is taken when the ad arrives, not when it is requested, so a slow load
  // does not shorten its life.
  appOpen_.drop();
  engine().primaryAds().loadAppOpenAd(AppOpenId, adsdk::ScreenOrientation::Portrait, CreateAdRequest(),
                                      appOpen_.loadCallback(AdLogText::withMessage("Failed to load the ad. (reason: ", ")"),
                                                            [this] { loadTime = engine().clock().utcNow(); }));
}

void MobAdsNetwork::wireAppOpen() {
  using A = adsdk::AppOpenAd;
  appOpen_.wire({
      {&A::onAdDismissed, "dismissed", "Closed app open ad",
       [this] {
         // isShowingAd follows the ad's own events: set when it is presented, cleared here.
         // ShowAppOpenAd() reads it to avoid showing the same ad twice.
         isShowingAd = false;
         LoadAppOpenAd();
       }},
      {&A::onAdFailedToPresent, "failed to present", AdLogText::withMessage("Failed to present the ad (reason: ", ")")},
      {&A::onAdPresented, "presented", "Displayed app open ad", [this] { isShowingAd = true; }},
      {&A::onAdImpression, "impression", "Recorded ad impression"},
  });
}

bool MobAdsNetwork::IsAdAvailable() const {
  if (!OpenAppAd) return false;
  // The ratio of 3600 makes this a fractional number of hours: an ad loaded 90 minutes ago has an
  // age of 1.5. An ad whose age equals the limit already counts as expired.
  const std::chrono::duration<double, std::ratio<3600>> age = engine().clock().utcNow() - loadTime;
  return age.count() < kAppOpenAdHours;
}

void MobAdsNetwork::ShowAppOpenAd() {
  report("ShowAppOpenAd");
  if (IsAdAvailable()) {
    // An available ad that is already on screen makes the request do nothing, without an error. A
    // missing or expired ad takes the path below, where the load replaces it but does not show the
    // new one.
    if (!isShowingAd) OpenAppAd->show();
    return;
  }
  engine().log().error("App open ad is not ready yet.");
  LoadAppOpenAd();
}

// --- native ad ------------------------------------------------------------------

void MobAdsNetwork::RequestNativeAd() {
  // The loader in hand (if any) goes, with whatever it still had pending.
  if (adsdk::NativeAdLoader* loader = native_.put(engine().primaryAds().createNativeAdLoader(NativeId)))
    loader->loadAd(CreateAdRequest());
}

void MobAdsNetwork::wireNative() {
  using L = adsdk::NativeAdLoader;
  native_.wire({
      {&L::onNativeAdLoaded, "loaded", "Native ad loaded.",
       [this](const std::shared_ptr<adsdk::NativeAd>& ad) {
         // A success ends the run of failures, so the next failure waits the shortest time again.
         nativeRetrySeconds_ = kNativeRetryFirstSeconds;
         nativeAd = ad;
         nativeAdLoaded = true;  // the next frame update shows it
       }},
      {&L::onAdFailedToLoad, "failed to load", AdLogText::withError("Native ad failed to load: "),
       [this] {
         // Asked again after a wait that grows with each no-fill in a row, never at once.
         startSequence(nativeRetry(nativeRetrySeconds_));
         // Raised after the retry has been given its own copy of the current wait. A wait of 3
         // seconds is thus followed by 4 after the next failure, until the maximum holds it.
         nativeRetrySeconds_ = std::min(kNativeRetryMaxSeconds, nativeRetrySeconds_ + 1);
       }},
  });
}

Sequence MobAdsNetwork::nativeRetry(double seconds) {
  // The serial identifies the loader in the slot. If another request replaces that loader during
  // the wait, the numbers differ and the retry ends, so the newer loader is not thrown away.
  const std::uint64_t serial = native_.serial();
  co_await waitRealSeconds(seconds);
  // Only for the loader that failed (a newer request replaced it: nothing to do).
  if (serial == native_.serial() && online() && initialized) RequestNativeAd();
}

void MobAdsNetwork::showNativeAdInPanel() {
  if (!nativeAd) return;
  // This local copy keeps the ad alive to the end of the method, whatever happens to the member.
  // Each target below is optional: a panel without an icon or an advertiser line skips those
  // steps.
  const std::shared_ptr<adsdk::NativeAd> ad = nativeAd;
  if (adIcon) adIcon->texture = toTexture(ad->icon(), engine(), "native/icon");
  if (adChoices) adChoices->texture = toTexture(ad->adChoicesLogo(), engine(), "native/adchoices");
  if (adHeadline) adHeadline->text = ad->headline();
  if (adAdvertiser) adAdvertiser->text = ad->advertiser();
  if (adCallToAction) adCallToAction->text = ad->callToAction();
  // The views that show the assets, so taps and the impression are the ad's.
  if (adIcon) ad->registerIconImage(viewOf(*adIcon, "icon"));
  if (adChoices) ad->registerAdChoicesLogo(viewOf(*adChoices, "ad choices"));
  if (adHeadline) ad->registerHeadlineText(viewOf(*adHeadline, "headline"));
  if (adCallToAction) ad->registerCallToActionText(viewOf(*adCallToAction, "call to action"));
  if (adAdvertiser) ad->registerAdvertiserText(viewOf(*adAdvertiser, "advertiser"));
  // Activated last, so the panel appears already filled. Registering the views earlier works
  // because viewOf() reports no bounds while its element is inactive and measures it whenever
  // asked.
  if (adNativePanel) adNativePanel->setActive(true);
}

void MobAdsNetwork::ShowNativeAd() {
  report("ShowNativeAd");
  // Only the canvas is switched; the ad and the panel's contents are kept, so hiding and showing
  // again needs no new request. While the canvas is off, screenBoundsOf() gives no bounds.
  if (nativeAdCanvas) nativeAdCanvas->setEnabled(true);
}

void MobAdsNetwork::HideNativeAd() {
  report("HideNativeAd");
  if (nativeAdCanvas) nativeAdCanvas->setEnabled(false);
}

// --- store link and fallback ----------------------------------------------------

void MobAdsNetwork::RateUs() {
  report("RateUs");
  // On Android the store app answers this scheme. The page is chosen by PackageName alone, and
  // start() only logs an error when that is empty.
  engine().openUrl("market://details?id=" + PackageName);
}

void MobAdsNetwork::fallbackShowInterstitial() {
  // Without a kept fallback manager the request is dropped, and the game goes on without an ad.
  if (FallbackAdsManager* f = keptInstance<FallbackAdsManager>(engine())) f->ShowInterstitial();
}

void MobAdsNetwork::fallbackShowRewardedAd() {
  if (FallbackAdsManager* f = keptInstance<FallbackAdsManager>(engine())) f->ShowRewardedAd();
}

void MobAdsNetwork::describe(Schema<MobAdsNetwork>& s) {
  s.field("statusOfBanner", &MobAdsNetwork::statusOfBanner);
  s.field("statusOfCustomBanner", &MobAdsNetwork::statusOfCustomBanner);
  s.field("nativeAdCanvas", &MobAdsNetwork::nativeAdCanvas);
  s.field("BannerID", &MobAdsNetwork::BannerID);
  s.field("CustomBannerID", &MobAdsNetwork::CustomBannerID);
  s.field("RewardedVideoId", &MobAdsNetwork::RewardedVideoId);
  s.field("RewardedInterstitialId", &MobAdsNetwork::RewardedInterstitialId);
  s.field("AppOpenId", &MobAdsNetwork::AppOpenId);
  s.field("NativeId", &MobAdsNetwork::NativeId);
  s.field("PackageName", &MobAdsNetwork::PackageName);
  s.field("InterstitialIds", &MobAdsNetwork::InterstitialIds);
  // The range limits what content may supply, but start() sets the counter to 0 before the
  // rotation uses it.
  s.field("interstitialCounter", &MobAdsNetwork::interstitialCounter, Range::between(0, 1000));
  s.field("bannerUsed", &MobAdsNetwork::bannerUsed);
  s.field("customBannerUsed", &MobAdsNetwork::customBannerUsed);
  // The key is spelt differently from the member interstitialUsed; content has to use the spelling
  // given here.
  s.field("intersitialUsed", &MobAdsNetwork::interstitialUsed);
  s.field("rewardedAdUsed", &MobAdsNetwork::rewardedAdUsed);
  s.field("rewardedInterstitialUsed", &MobAdsNetwork::rewardedInterstitialUsed);
  s.field("appOpenAdUsed", &MobAdsNetwork::appOpenAdUsed);
  s.field("nativeAdUsed", &MobAdsNetwork::nativeAdUsed);
  s.field("minSecondsBetweenFullScreenAds", &MobAdsNetwork::minSecondsBetweenFullScreenAds, Range::nonNegative(86400));
  s.field("adNativePanel", &MobAdsNetwork::adNativePanel);
  s.field("adIcon", &MobAdsNetwork::adIcon);
  s.field("adChoices", &MobAdsNetwork::adChoices);
  s.field("adHeadline", &MobAdsNetwork::adHeadline);
  s.field("adCallToAction", &MobAdsNetwork::adCallToAction);
  s.field("adAdvertiser", &MobAdsNetwork::adAdvertiser);
  s.hook("InitializeAds", &MobAdsNetwork::InitializeAds);
  s.hook("ShowBanner", &MobAdsNetwork::ShowBanner);
  s.hook("HideBanner", &MobAdsNetwork::HideBanner);
  s.hook("ShowCustomBanner", &MobAdsNetwork::ShowCustomBanner);
  s.hook("HideCustomBanner", &MobAdsNetwork::HideCustomBanner);
  s.hook("ShowInterstitial", &MobAdsNetwork::ShowInterstitial);
  // ShowRewardedAd is overloaded, so the cast picks the form without callbacks, which a scene hook
  // could not supply.
  s.hook("ShowRewardedAd", static_cast<void (MobAdsNetwork::*)()>(&MobAdsNetwork::ShowRewardedAd));
  s.hook("ShowRewardedInterstitialAd", &MobAdsNetwork::ShowRewardedInterstitialAd);
  s.hook("ShowAppOpenAd", &MobAdsNetwork::ShowAppOpenAd);
  s.hook("ShowNativeAd", &MobAdsNetwork::ShowNativeAd);
  s.hook("HideNativeAd", &MobAdsNetwork::HideNativeAd);
  s.hook("RateUs", &MobAdsNetwork::RateUs);
}

}  // namespace cr
