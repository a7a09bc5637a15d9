#include "ads/AppOpenAdManager.h"

#include <utility>

#include "ads/AdConsent.h"

#include "platform/adsdk/PrimaryAdSdk.h"
#include "platform/clock/Clock.h"
#include "platform/core/Engine.h"

namespace cr {

AppOpenAdManager& AppOpenAdManager::Instance(Engine& e) {
  AppOpenAdManager& m = e.state().get<AppOpenAdManager>();
  m.bind(e);
  return m;
}

AppOpenAdManager::AppOpenAdManager() = default;
AppOpenAdManager::~AppOpenAdManager() = default;

void AppOpenAdManager::bind(Engine& engine) {
  if (engine_ == &engine) return;
  engine_ = &engine;
  adUnitId = AD_UNIT_ID;
  const auto& settings = engine.config().settings;
  if (auto it = settings.find("AppOpenAdManager.AD_UNIT_ID"); it != settings.end() && it->second.is_string())
    adUnitId = it->second.get<std::string>();
}

bool AppOpenAdManager::IsAdAvailable() const {
  if (!ad || !engine_) return false;
  const std::chrono::duration<double, std::ratio<3600>> age = engine_->clock().utcNow() - loadTime;
  return age.count() < kExpiryHours;
}

void AppOpenAdManager::LoadAd() {
  if (!engine_) return;  // not bound: no network to ask
  std::weak_ptr<int> alive = alive_;
  // The ad held now stays until the new one arrives.
  engine_->primaryAds().loadAppOpenAd(
      adUnitId, adsdk::ScreenOrientation::Portrait, childAdRequest(),
      [this, alive](std::unique_ptr<adsdk::AppOpenAd> loaded, const std::optional<adsdk::AdError>& error) {
        if (alive.expired()) return;
        onLoaded(std::move(loaded), error);
      });
}

void AppOpenAdManager::onLoaded(std::unique_ptr<adsdk::AppOpenAd> loaded, const std::optional<adsdk::AdError>& error) {
  if (error || !loaded) {
    engine_->log().log("Failed to load the ad. (reason: " + (error ? error->message : std::string()) + ")");
    return;
  }
  // An ad on screen is kept until it is dismissed; the newest ad wins the slot.
  if (isShowingAd && ad) onScreen_ = std::move(ad);
  ad = std::move(loaded);
  loadTime = engine_->clock().utcNow();
}

void AppOpenAdManager::ShowAdIfAvailable() {
  if (!IsAdAvailable() || isShowingAd) return;
  subscribe(*ad);
  ad->show();
}

void AppOpenAdManager::subscribe(adsdk::AppOpenAd& shown) {
  // The shown ad belongs to this object (held as `ad` or kept while on screen),
  // so `this` outlives its events.
  shown.onAdDismissed.add([this] {
    engine_->log().log("Closed app open ad");
    isShowingAd = false;
    auto done = std::move(onScreen_);  // released after the handler (this may be it)
    ad.reset();
    LoadAd();
  });
  shown.onAdFailedToPresent.add([this](const adsdk::AdError& e) {
    engine_->log().log("Failed to present the ad (reason: " + e.message + ")");
    ad.reset();
    LoadAd();
  });
  shown.onAdPresented.add([this] {
    engine_->log().log("Displayed app open ad");
    isShowingAd = true;
  });
  shown.onAdImpression.add([this] { engine_->log().log("Recorded ad impression"); });
  shown.onPaid.add([this](const adsdk::AdValue& v) {
    engine_->log().log("Received paid event. (currency: " + v.currencyCode + ", value: " + std::to_string(v.value));
  });
}

}  // namespace cr
