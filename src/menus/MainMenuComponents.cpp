/*
 * Registers the five menu component types under their string names and drops the one static
 * reference among them, the kept grown-up check, so it does not carry over into another engine.
 */
#include "menus/MainMenuComponents.h"

#include "menus/ConcentAndPolicy.h"
#include "menus/ExitPopup.h"
#include "menus/GrownUpCheck.h"
#include "menus/MainMenu.h"
#include "menus/PrivacyPolicyController.h"
#include "platform/content/ComponentRegistry.h"

namespace cr {

void registerMainMenuComponents(ComponentRegistry& r) {
  r.add<MainMenu>("MainMenu");
  r.add<PrivacyPolicyController>("PrivacyPolicyController");
  r.add<ExitPopup>("ExitPopup");
  r.add<ConcentAndPolicy>("ConcentAndPolicy");
  r.add<GrownUpCheck>("GrownUpCheck");
}

void resetMainMenuState() { GrownUpCheck::instance.reset(); }

}  // namespace cr
