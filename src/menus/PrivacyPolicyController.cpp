/*
 * Slides the privacy popup in when it is activated and out when OK is pressed, holding the menu's
 * buttons disabled in between. The answer is stored at once, while control goes back to the main
 * menu only when the slide has ended.
 */
#include "menus/PrivacyPolicyController.h"

#include "ads/MobAdsNetwork.h"
#include "menus/MainMenu.h"
#include "menus/MenusNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/net/UrlOpener.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/tween/Tween.h"
#include "platform/core/Persistent.h"

namespace cr {

void PrivacyPolicyController::describe(Schema<PrivacyPolicyController>& s) {
  s.field("mainMenu", &PrivacyPolicyController::mainMenu);
  s.field("btnPrivacyPolicy", &PrivacyPolicyController::btnPrivacyPolicy);
  s.field("btnPlay", &PrivacyPolicyController::btnPlay);
  s.field("IconCanvas", &PrivacyPolicyController::IconCanvas);
  s.field("privacyPolicyURL", &PrivacyPolicyController::privacyPolicyURL);
  s.hook("openPrivacyPolicy", &PrivacyPolicyController::openPrivacyPolicy);
  s.hook("btnOk", &PrivacyPolicyController::btnOk);
}

void PrivacyPolicyController::start() { menu::fillIconCanvases(engine(), IconCanvas); }

// Disabling here rather than in the callers covers both ways in: the first run and the privacy
// button.
void PrivacyPolicyController::onEnable() {
  menu::setButtonInteractable(btnPrivacyPolicy.get(), false);
  menu::setButtonInteractable(btnPlay.get(), false);
  tween::moveX(object(), kShownWorldX, kSlideSeconds);
}

void PrivacyPolicyController::openPrivacyPolicy() {
  // The opener takes only http(s) and store addresses; anything else is refused
  // and the popup simply stays. A taken one waits for the grown-up check.
  engine().openUrl(privacyPolicyURL);
  if (!net::isOpenableUrl(privacyPolicyURL))
    engine().log().warning("PrivacyPolicyController: privacy page address refused: '" + privacyPolicyURL + "'");
}

void PrivacyPolicyController::btnOk() {
  menu::setIconCanvasesActive(IconCanvas, true);
  // Stored before the slide, so the answer does not depend on the animation finishing.
  engine().prefs().setInt(MainMenu::kPrivacyKey, 1);
  if (MobAdsNetwork* ads = keptInstance<MobAdsNetwork>(engine())) {
    // One call or the other: a manager not yet initialised is started here, with no banner request
    // from this method.
    if (ads->initialized) ads->ShowBanner();
    else ads->InitializeAds();
  }
  playSound(engine(), names::kMenuClickSound);
  // Runs half a second later, when the popup may be gone, hence the Ref. Deactivating at the end
  // lets the next activation run onEnable and slide in again.
  tween::localMoveX(object(), kHiddenLocalX, kSlideSeconds).onComplete([self = Ref<PrivacyPolicyController>(this)] {
    PrivacyPolicyController* p = self.get();
    if (!p) return;
    menu::setButtonInteractable(p->btnPrivacyPolicy.get(), true);
    menu::setButtonInteractable(p->btnPlay.get(), true);
    if (MainMenu* m = p->mainMenu.get()) m->blExitPopup = true;
    p->object().setActive(false);
  });
}

}  // namespace cr
