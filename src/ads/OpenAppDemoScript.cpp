/*
 * Forwards scene start and one scene hook to the engine's AppOpenAdManager; the component holds no
 * ad state of its own.
 */
#include "ads/OpenAppDemoScript.h"

#include "ads/AppOpenAdManager.h"
#include "platform/core/Engine.h"

namespace cr {

void OpenAppDemoScript::start() { AppOpenAdManager::Instance(engine()).LoadAd(); }

void OpenAppDemoScript::ShowOpenAppAd() { AppOpenAdManager::Instance(engine()).ShowAdIfAvailable(); }

void OpenAppDemoScript::describe(Schema<OpenAppDemoScript>& s) {
  s.hook("ShowOpenAppAd", &OpenAppDemoScript::ShowOpenAppAd);
}

}  // namespace cr
