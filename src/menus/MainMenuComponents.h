// Main menu: the menu controller (MainMenu) with its first-run privacy popup
// (PrivacyPolicyController), the back-key exit popup (ExitPopup) and the
// consent panel (ConcentAndPolicy).
//
// Talks to: the icon catalogue (src/promo) for the two icon canvases, the ad
// manager (src/ads) to start it and ask for the banner, the scene flow
// (src/shell) for the fade-and-load to the order screen, the preference store
// ("PrivacyShoneOnce", "ConsentSet"), the URL opener and the sound objects.
#pragma once

namespace cr {

class ComponentRegistry;

void registerMainMenuComponents(ComponentRegistry& r);

}  // namespace cr
