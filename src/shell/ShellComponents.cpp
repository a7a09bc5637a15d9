/*
 * Ties the shell's component classes to the type names by which content refers to them, so
 * changing a string here breaks the scenes that use it. StartupBar has no entry of its own: it is
 * abstract, and content reaches it through LoadingScene and ThirdAd, which take over its fields in
 * their schemas.
 */
#include "shell/ShellComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "shell/BgSoundController.h"
#include "shell/BlinkEffect.h"
#include "shell/CameraPropertiesCheck.h"
#include "shell/CashDrag.h"
#include "shell/GameManager.h"
#include "shell/LoadingBar.h"
#include "shell/LoadingHandOver.h"
#include "shell/LoadingScene.h"
#include "shell/MakingItemsDrag.h"
#include "shell/RollsDrag.h"
#include "shell/ScreenFader.h"
#include "shell/SpoonDrag.h"
#include "shell/SwitchScene.h"
#include "shell/ThirdAd.h"

namespace cr {

void registerShellComponents(ComponentRegistry& r) {
  r.add<LoadingBar>("LoadingBar");
  r.add<ScreenFader>("ScreenFader");
  r.add<LoadingScene>("LoadingScene");
  r.add<ThirdAd>("ThirdAd");
  r.add<SwitchScene>("SwitchScene");
  r.add<LoadingHandOver>("LoadingHandOver");
  r.add<MakingItemsDrag>("MakingItemsDrag");
  r.add<CashDrag>("CashDrag");
  r.add<RollsDrag>("RollsDrag");
  r.add<SpoonDrag>("SpoonDrag");
  r.add<BgSoundController>("BgSoundController");
  r.add<CameraPropertiesCheck>("CameraPropertiesCheck");
  r.add<BlinkEffect>("BlinkEffect");
}

}  // namespace cr
