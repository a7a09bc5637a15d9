// A self-contained app-open ad: one process-wide object (made on first use of
// Instance()) that loads an app-open ad on the primary network, keeps it for
// less than 4 hours and shows it on request. Nothing shows it by itself; the
// scene hook of OpenAppDemoScript does. It shares nothing with the ad
// manager's own app-open ad.
//
// Not a scene object, so it reaches the engine it works for through bind():
// OpenAppDemoScript binds it before every call. Its ad unit is AD_UNIT_ID unless
// the settings name another under "AppOpenAdManager.AD_UNIT_ID". What it holds
// of an engine (the engine, its ads) is dropped when that engine is destroyed or
// the manager is bound to a new one; resetState() drops the object itself
// (tests run many engines in one process).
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

  static AppOpenAdManager& Instance();
  static void resetState();

  AppOpenAdManager();
  ~AppOpenAdManager();
  AppOpenAdManager(const AppOpenAdManager&) = delete;
  AppOpenAdManager& operator=(const AppOpenAdManager&) = delete;

  // Works for this engine from now on.
  void bind(Engine& engine);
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

  inline static std::unique_ptr<AppOpenAdManager> instance;
  Engine* engine_ = nullptr;
  // An ad replaced while it is on screen, kept until it is dismissed.
  std::unique_ptr<adsdk::AppOpenAd> onScreen_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // load callbacks check it
};

}  // namespace cr
