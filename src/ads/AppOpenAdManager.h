// A self-contained app-open ad: one object per run (in the engine's state, made
// on first use of Instance(e)) that loads an app-open ad on the primary network, keeps it for
// less than 4 hours and shows it on request. Nothing shows it by itself; the
// scene hook of OpenAppDemoScript does. It shares nothing with the ad
// manager's own app-open ad.
//
// Not a scene object: it works for the engine whose state holds it, and goes
// with it (its ads before the network that made them). Its ad unit is
// AD_UNIT_ID unless the settings name another under "AppOpenAdManager.AD_UNIT_ID".
#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace cr {

class Engine;

namespace adsdk {
class AppOpenAd;
struct AdError;
}  // namespace adsdk

class AppOpenAdManager {
 public:
  // The network's published test unit, replaced through the settings in a shipped game.
  static constexpr const char* AD_UNIT_ID = "ca-app-pub-3940256099942544/3419835294";
  static constexpr double kExpiryHours = 4.0;

  // The run's manager of `e`, bound to it.
  static AppOpenAdManager& Instance(Engine& e);

  AppOpenAdManager();
  ~AppOpenAdManager();
  AppOpenAdManager(const AppOpenAdManager&) = delete;
  AppOpenAdManager& operator=(const AppOpenAdManager&) = delete;

  Engine* engine() const { return engine_; }

  std::unique_ptr<adsdk::AppOpenAd> ad;
  bool isShowingAd = false;
  std::chrono::system_clock::time_point loadTime;  // UTC
  std::string adUnitId = AD_UNIT_ID;

  // An ad is held and loaded less than 4 hours ago.
  bool IsAdAvailable() const;
  void LoadAd();
  void ShowAdIfAvailable();

 private:
  void onLoaded(std::unique_ptr<adsdk::AppOpenAd> loaded, const std::optional<adsdk::AdError>& error);
  void subscribe(adsdk::AppOpenAd& shown);
  void bind(Engine& engine);

  Engine* engine_ = nullptr;
  // An ad replaced while it is on screen, kept until it is dismissed.
  std::unique_ptr<adsdk::AppOpenAd> onScreen_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // load callbacks check it
};

}  // namespace cr
