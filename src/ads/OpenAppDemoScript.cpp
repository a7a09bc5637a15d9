/*
 * Forwards the scene's start and its hook to the one AppOpenAdManager, binding the current engine
 * before each request.
 */
#include "ads/OpenAppDemoScript.h"

#include "ads/AppOpenAdManager.h"
#include "platform/core/Engine.h"

namespace cr {

void OpenAppDemoScript::start() {
  AppOpenAdManager& manager = AppOpenAdManager::Instance();
  manager.bind(engine());
  manager.LoadAd();
}

void OpenAppDemoScript::ShowOpenAppAd() {
  AppOpenAdManager& manager = AppOpenAdManager::Instance();
  // Bound here too, so showing does not rely on start having run.
  manager.bind(engine());
  manager.ShowAdIfAvailable();
}

void OpenAppDemoScript::describe(Schema<OpenAppDemoScript>& s) {
  s.hook("ShowOpenAppAd", &OpenAppDemoScript::ShowOpenAppAd);
}

}  // namespace cr
