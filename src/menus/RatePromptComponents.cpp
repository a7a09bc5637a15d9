/*
 * Registers the rating prompt's four component types on their own, under the same names that
 * registerMenusComponents uses, and forwards the reset to RateGame.
 */
#include "menus/RatePromptComponents.h"

#include "menus/RateGame.h"
#include "menus/RateGameSettings.h"
#include "menus/StarsPopup.h"
#include "menus/YesNoPopup.h"
#include "platform/content/ComponentRegistry.h"

namespace cr {

void registerRatePromptComponents(ComponentRegistry& r) {
  r.add<RateGame>("RateGame");
  r.add<RateGameSettings>("RateGameSettings");
  r.add<StarsPopup>("StarsPopup");
  r.add<YesNoPopup>("YesNoPopup");
}

void resetRatePromptState() { RateGame::resetState(); }

}  // namespace cr
