#include "game/GameComponents.h"

#include "ads/AdsComponents.h"
#include "eating/EatingComponents.h"
#include "game/HelpingHand.h"
#include "machine/MachineComponents.h"
#include "menus/MainMenuComponents.h"
#include "menus/RatePromptComponents.h"
#include "order/OrderComponents.h"
#include "platform/content/ComponentRegistry.h"
#include "process/ProcessComponents.h"
#include "promo/PromoComponents.h"
#include "shell/ShellComponents.h"

namespace cr {

// Each subsystem registers its own types; add a line here when a folder gains one.
void registerGameComponents(ComponentRegistry& r) {
  registerShellComponents(r);
  registerAdsComponents(r);
  registerPromoComponents(r);
  registerMainMenuComponents(r);
  registerMachineComponents(r);
  registerProcessComponents(r);
  registerRatePromptComponents(r);
  registerOrderComponents(r);
  registerEatingComponents(r);
  r.add<HelpingHand>("HelpingHand");
}

}  // namespace cr
