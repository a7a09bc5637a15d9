/*
 * Passes one call on to each subsystem's register or reset function, in the same folder order in
 * both. HelpingHand is added directly because it belongs to this folder; it needs no line in the
 * reset, since its idle time and last action are members that go with the component.
 */
#include "game/GameComponents.h"

#include "ads/AdsComponents.h"
#include "eating/EatingComponents.h"
#include "game/HelpingHand.h"
#include "machine/MachineComponents.h"
#include "menus/MenusComponents.h"
#include "order/OrderComponents.h"
#include "platform/content/ComponentRegistry.h"
#include "process/ProcessComponents.h"
#include "promo/PromoComponents.h"
#include "shell/ShellComponents.h"

namespace cr {

// One line per subsystem folder in each; add both when a folder is added.
void registerGameComponents(ComponentRegistry& r) {
  registerShellComponents(r);
  registerAdsComponents(r);
  registerPromoComponents(r);
  registerMenusComponents(r);
  registerMachineComponents(r);
  registerProcessComponents(r);
  registerOrderComponents(r);
  registerEatingComponents(r);
  r.add<HelpingHand>("HelpingHand");
}

void resetGameState() {
  resetShellState();
  resetAdsState();
  resetPromoState();
  resetMenusState();
  resetMachineState();
  resetProcessState();
  resetOrderState();
  resetEatingState();
}

}  // namespace cr
