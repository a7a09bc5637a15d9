/*
 * Slides the popup in whenever it is enabled and out again on No, holding the privacy and play
 * buttons disabled in between. Deactivating at the end of the slide out is what lets the next
 * activation run onEnable again.
 */
#include "menus/ExitPopup.h"

#include "menus/MainMenu.h"
#include "menus/MenusNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"

namespace cr {

void ExitPopup::describe(Schema<ExitPopup>& s) {
  s.field("btnPrivacyPolicy", &ExitPopup::btnPrivacyPolicy);
  s.field("btnPlay", &ExitPopup::btnPlay);
  s.hook("btnYesClicked", &ExitPopup::btnYesClicked);
  s.hook("btnNoClicked", &ExitPopup::btnNoClicked);
}

void ExitPopup::onEnable() {
  menu::setButtonInteractable(btnPrivacyPolicy.get(), false);
  menu::setButtonInteractable(btnPlay.get(), false);
  tween::moveX(object(), kShownWorldX, kSlideSeconds);
}

void ExitPopup::btnYesClicked() {
  playSound(engine(), names::kMenuClickSound);
  engine().requestQuit();
}

void ExitPopup::btnNoClicked() {
  playSound(engine(), names::kMenuClickSound);
  // The buttons come back only when the slide has ended, so neither can be pressed while the popup
  // is still leaving. The Ref covers a popup destroyed during that half second.
  tween::localMoveX(object(), kHiddenLocalX, kSlideSeconds).onComplete([self = Ref<ExitPopup>(this)] {
    ExitPopup* p = self.get();
    if (!p) return;
    menu::setButtonInteractable(p->btnPrivacyPolicy.get(), true);
    menu::setButtonInteractable(p->btnPlay.get(), true);
    p->object().setActive(false);
  });
}

}  // namespace cr
