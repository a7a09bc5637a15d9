// Menus: the main menu controller (MainMenu) with its first-run privacy popup
// (PrivacyPolicyController), the back-key exit popup (ExitPopup) and the
// consent panel (ConsentAndPolicy); the grown-up check (GrownUpCheck) that
// stands before every address the game opens, in every scene; the rating
// prompt (RateGame with its settings asset RateGameSettings, the StarsPopup and
// the YesNoPopup); and the rate-us popup (RateUsPopup) that the eating step's
// tap-to-eat button asks to appear.
//
// Talks to: the icon catalogue (src/promo) for the two icon canvases, the ad
// manager (src/ads) to start it and ask for the banner, the scene flow
// (src/shell) for the fade-and-load to the order screen, the order screen's
// customer (src/order) for the rating prompt, the eating step (src/eating) that
// the rate-us popup hands back to, the preference store ("PrivacyShoneOnce",
// "ConsentSet", "RateUs"), the URL opener and the sound objects.
#pragma once

namespace cr {

class ComponentRegistry;

void registerMenusComponents(ComponentRegistry& r);

}  // namespace cr
