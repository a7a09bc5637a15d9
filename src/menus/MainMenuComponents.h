// Main menu: the menu controller (MainMenu) with its first-run privacy popup
// (PrivacyPolicyController), the back-key exit popup (ExitPopup) and the
// consent panel (ConcentAndPolicy); and the grown-up check (GrownUpCheck) that
// stands before every address the game opens, in every scene.
//
// Talks to: the icon catalogue (src/promo) for the two icon canvases, the ad
// manager (src/ads) to start it and ask for the banner, the scene flow
// (src/shell) for the fade-and-load to the order screen, the preference store
// ("PrivacyShoneOnce", "ConsentSet"), the URL opener and the sound objects.
#pragma once

namespace cr {

class ComponentRegistry;

void registerMainMenuComponents(ComponentRegistry& r);
// Forgets the kept grown-up check (a new engine makes its own).
void resetMainMenuState();

}  // namespace cr
