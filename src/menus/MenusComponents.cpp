/*
 * Binds each menu component type to the name it is registered under, and gives the play-time
 * reminder the function that shows its break picture.
 */
#include "menus/MenusComponents.h"

#include "menus/ConsentAndPolicy.h"
#include "menus/ExitPopup.h"
#include "menus/GrownUpCheck.h"
#include "menus/CornerLanguage.h"
#include "menus/GrownUpsCorner.h"
#include "menus/MainMenu.h"
#include "menus/PrivacyPolicyController.h"
#include "menus/RateGame.h"
#include "menus/RateGameSettings.h"
#include "menus/RateUsPopup.h"
#include "menus/StarsPopup.h"
#include "menus/YesNoPopup.h"
#include "platform/content/ComponentRegistry.h"
#include "shell/PlaySettings.h"

namespace cr {

void registerMenusComponents(ComponentRegistry& r) {
  r.add<MainMenu>("MainMenu");
  r.add<PrivacyPolicyController>("PrivacyPolicyController");
  r.add<ExitPopup>("ExitPopup");
  // The registered name is spelt differently from the type. Keep the string as it is: it is the
  // name the registry knows.
  r.add<ConsentAndPolicy>("ConcentAndPolicy");
  r.add<GrownUpCheck>("GrownUpCheck");
  r.add<RateGame>("RateGame");
  r.add<RateGameSettings>("RateGameSettings");
  r.add<StarsPopup>("StarsPopup");
  r.add<YesNoPopup>("YesNoPopup");
  r.add<RateUsPopup>("RateUsPopup");
  r.add<GrownUpsCorner>("GrownUpsCorner");
  r.add<CornerToggle>("CornerToggle");
  r.add<CornerLanguage>("CornerLanguage");
  r.add<CornerChoice>("CornerChoice");
  r.add<GrownUpsCornerLock>("GrownUpsCornerLock");
  // Passes a plain function, so no corner has to exist yet; ShowBreakIn makes one when the
  // reminder calls it.
  play::setBreakShower(&GrownUpsCorner::ShowBreakIn);
}

}  // namespace cr
