// PrimaryAdSdk: the game's view of the primary mobile ad network.
//
// The ad manager initialises the network, then creates and owns its ad objects:
// banner views, interstitials and rewarded ads (created, then loaded), rewarded
// interstitials and app-open ads (loaded through a callback that hands the ad
// object over), and native ads (through a loader). Each ad object raises its events
// through AdEvent members.
//
// Threading: every call is made on the main thread, and every callback and event
// runs on the main thread inside AdSurface::pump(), on a later frame than the call
// that caused it, never inside the call. Destroying an ad object (or the SDK) drops
// its pending events; nothing is called back for it afterwards.
//
// The SDK does not keep its callers alive: a completion or load callback that
// captures an object which may die first must guard itself (for example with a
// handle it checks before use).
#pragma once

#include "platform/adsdk/AdEvent.h"
#include "platform/adsdk/AdSurface.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cr::adsdk {

// Load error codes.
namespace load_error {
inline constexpr int InternalError = 0;
inline constexpr int InvalidRequest = 1;  // e.g. an empty ad unit id
inline constexpr int NetworkError = 2;
inline constexpr int NoFill = 3;
}  // namespace load_error

// Show error codes.
namespace show_error {
inline constexpr int InternalError = 0;
inline constexpr int AdReused = 1;  // a full-screen ad is shown once
inline constexpr int AdNotReady = 2;
inline constexpr int AnotherAdShowing = 4;
}  // namespace show_error

struct AdError {
  int code = 0;
  std::string domain;
  std::string message;

  // The error's text, e.g. "Code: 3, Domain: primary, Message: No fill."
  std::string toString() const { return "Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message; }
};

// What an ad earned, reported with each impression.
struct AdValue {
  enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
  Precision precision = Precision::Unknown;
  std::int64_t value = 0;    // in micros of the currency
  std::string currencyCode;  // ISO 4217, e.g. "USD"
};

struct Reward {
  std::string type;
  double amount = 0;
};

struct AdapterStatus {
  enum class State { NotReady, Ready };
  State state = State::NotReady;
  std::string description;
  int latencyMillis = 0;
};

// Reported to the initialisation callback: one entry per mediation adapter.
struct InitializationStatus {
  std::map<std::string, AdapterStatus> adapters;
};

enum class ChildDirectedTreatment { Unspecified, Yes, No };
enum class UnderAgeOfConsent { Unspecified, Yes, No };
enum class MaxAdContentRating { Unspecified, G, PG, T, MA };

// Applies to every request made after it is set.
struct RequestConfiguration {
  ChildDirectedTreatment tagForChildDirectedTreatment = ChildDirectedTreatment::Unspecified;
  UnderAgeOfConsent tagForUnderAgeOfConsent = UnderAgeOfConsent::Unspecified;
  MaxAdContentRating maxAdContentRating = MaxAdContentRating::Unspecified;
  std::vector<std::string> testDeviceIds;
};

// A request; the empty request has no keywords and no extras. The extra
// "npa" = "1" asks for non-personalised ads.
struct AdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;
};

// Banner size in density-independent pixels.
struct AdSize {
  int width = 0;
  int height = 0;

  static constexpr AdSize banner() { return {320, 50}; }
  static constexpr AdSize mediumRectangle() { return {300, 250}; }
  static constexpr AdSize largeBanner() { return {320, 100}; }
  friend constexpr bool operator==(AdSize, AdSize) = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
enum class ScreenOrientation { Portrait, Landscape };

// A banner view: shown by default once loaded, until hidden.
class BannerView {
 public:
  virtual ~BannerView() = default;

  virtual const std::string& adUnitId() const = 0;
  virtual AdSize size() const = 0;
  virtual AdPosition position() const = 0;

  virtual void loadAd(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  // Removes the banner for good; later calls do nothing and no event follows.
  virtual void destroy() = 0;

  AdEvent<> onAdLoaded;
  AdEvent<const AdError&> onAdFailedToLoad;
  AdEvent<> onAdOpening;  // a tap opened the banner's full-screen page
  AdEvent<> onAdClosed;   // that page was closed
  AdEvent<> onAdClicked;
  AdEvent<> onAdImpression;
  AdEvent<const AdValue&> onPaid;
};

// The events of a full-screen ad that is created, loaded and then shown
// (InterstitialAd, RewardedAd).
struct FullScreenAdEvents {
  AdEvent<> onAdLoaded;
  AdEvent<const AdError&> onAdFailedToLoad;
  AdEvent<> onAdOpening;
  AdEvent<> onAdClosed;
  AdEvent<const AdError&> onAdFailedToShow;
  AdEvent<> onAdClicked;
  AdEvent<> onAdImpression;
  AdEvent<const AdValue&> onPaid;
};

// The events of a full-screen ad handed over loaded (RewardedInterstitialAd, AppOpenAd).
struct PresentedAdEvents {
  AdEvent<> onAdPresented;
  AdEvent<> onAdDismissed;
  AdEvent<const AdError&> onAdFailedToPresent;
  AdEvent<> onAdClicked;
  AdEvent<> onAdImpression;
  AdEvent<const AdValue&> onPaid;
};

// A full-screen interstitial: create, subscribe, load, show once.
class InterstitialAd : public FullScreenAdEvents {
 public:
  virtual ~InterstitialAd() = default;

  virtual const std::string& adUnitId() const = 0;
  virtual void loadAd(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;  // not loaded: onAdFailedToShow with AdNotReady
  virtual void destroy() = 0;
};

// A full-screen rewarded ad: as InterstitialAd, plus the reward.
class RewardedAd : public FullScreenAdEvents {
 public:
  virtual ~RewardedAd() = default;

  virtual const std::string& adUnitId() const = 0;
  virtual void loadAd(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
  virtual void destroy() = 0;

  AdEvent<const Reward&> onUserEarnedReward;
};

// A rewarded interstitial, handed over loaded by PrimaryAdSdk::loadRewardedInterstitialAd.
class RewardedInterstitialAd : public PresentedAdEvents {
 public:
  using RewardCallback = std::function<void(const Reward&)>;
  virtual ~RewardedInterstitialAd() = default;

  virtual const std::string& adUnitId() const = 0;
  // Shows the ad once; rewardCallback runs when the viewer earns the reward.
  virtual void show(RewardCallback rewardCallback) = 0;
  virtual void destroy() = 0;
};

// An app-open ad, handed over loaded by PrimaryAdSdk::loadAppOpenAd.
class AppOpenAd : public PresentedAdEvents {
 public:
  virtual ~AppOpenAd() = default;

  virtual const std::string& adUnitId() const = 0;
  virtual void show() = 0;
  virtual void destroy() = 0;
};

// A decoded image: width * height RGBA pixels, rows top to bottom.
struct NativeImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// A piece of the game's own UI that shows one asset of a native ad. screenBounds
// reports where it is on screen now, or nothing while it is not shown.
struct NativeAssetView {
  std::string name;
  std::function<std::optional<ScreenRect>()> screenBounds;
};

// A native ad: assets the game lays out itself. Registering the views that show
// them lets the network attribute taps (onAdClicked) and the impression.
class NativeAd {
 public:
  virtual ~NativeAd() = default;

  virtual const std::string& adUnitId() const = 0;
  virtual const std::string& headline() const = 0;
  virtual const std::string& body() const = 0;
  virtual const std::string& advertiser() const = 0;
  virtual const std::string& callToAction() const = 0;
  virtual const NativeImage& icon() const = 0;
  virtual const NativeImage& adChoicesLogo() const = 0;

  // Each returns false (and registers nothing) for a view without screenBounds.
  virtual bool registerIconImage(NativeAssetView view) = 0;
  virtual bool registerAdChoicesLogo(NativeAssetView view) = 0;
  virtual bool registerHeadlineText(NativeAssetView view) = 0;
  virtual bool registerCallToActionText(NativeAssetView view) = 0;
  virtual bool registerAdvertiserText(NativeAssetView view) = 0;

  AdEvent<> onAdClicked;
  AdEvent<> onAdImpression;
  AdEvent<const AdValue&> onPaid;
};

// Loads native ads for one ad unit; each success hands over a new NativeAd.
class NativeAdLoader {
 public:
  virtual ~NativeAdLoader() = default;

  virtual const std::string& adUnitId() const = 0;
  virtual void loadAd(const AdRequest& request) = 0;

  AdEvent<const std::shared_ptr<NativeAd>&> onNativeAdLoaded;
  AdEvent<const AdError&> onAdFailedToLoad;
};

class PrimaryAdSdk : public AdSurface {
 public:
  using InitializationCallback = std::function<void(const InitializationStatus&)>;
  // Exactly one of ad and error is set.
  using RewardedInterstitialLoadCallback =
      std::function<void(std::unique_ptr<RewardedInterstitialAd> ad, const std::optional<AdError>& error)>;
  using AppOpenLoadCallback = std::function<void(std::unique_ptr<AppOpenAd> ad, const std::optional<AdError>& error)>;

  // Starts initialisation; onComplete runs on a later pump. Every call starts an
  // initialisation and gets its own completion, also after the first has completed.
  virtual void initialize(InitializationCallback onComplete) = 0;

  virtual void setRequestConfiguration(const RequestConfiguration& configuration) = 0;
  virtual const RequestConfiguration& requestConfiguration() const = 0;

  // Whether the app pauses while a full-screen ad covers it. Only iOS devices act
  // on it; elsewhere the setting is kept and has no effect.
  virtual void setAppPauseOnBackground(bool pause) = 0;

  virtual std::unique_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
  virtual std::unique_ptr<InterstitialAd> createInterstitialAd(const std::string& adUnitId) = 0;
  virtual std::unique_ptr<RewardedAd> createRewardedAd(const std::string& adUnitId) = 0;
  virtual void loadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                          RewardedInterstitialLoadCallback callback) = 0;
  virtual void loadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                             AppOpenLoadCallback callback) = 0;
  virtual std::unique_ptr<NativeAdLoader> createNativeAdLoader(const std::string& adUnitId) = 0;
};

}  // namespace cr::adsdk
