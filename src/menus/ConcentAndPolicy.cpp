/*
 * Opens and closes two panels from button hooks and stores the consent answer as an integer
 * preference under MainMenu::kConsentKey. The privacy hooks change visibility only and leave the
 * stored answer alone.
 */
#include "menus/ConcentAndPolicy.h"

#include "menus/MainMenu.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"

namespace cr {

void ConcentAndPolicy::describe(Schema<ConcentAndPolicy>& s) {
  s.field("consentPanel", &ConcentAndPolicy::consentPanel);
  s.field("privacyPanel", &ConcentAndPolicy::privacyPanel);
  s.hook("Accept", &ConcentAndPolicy::Accept);
  s.hook("Decline", &ConcentAndPolicy::Decline);
  s.hook("ShowPrivacy", &ConcentAndPolicy::ShowPrivacy);
  s.hook("PrivacyOkay", &ConcentAndPolicy::PrivacyOkay);
}

// No question for the child: the panel stays closed.
void ConcentAndPolicy::start() { menu::setActive(consentPanel.get(), false); }

// Writes to the same key as Decline, so the latest answer replaces the earlier one.
void ConcentAndPolicy::Accept() {
  engine().prefs().setInt(MainMenu::kConsentKey, 1);
  menu::setActive(consentPanel.get(), false);
}

// Stores an explicit 0, which keeps a refusal distinct from a key that was never written.
void ConcentAndPolicy::Decline() {
  engine().prefs().setInt(MainMenu::kConsentKey, 0);
  menu::setActive(consentPanel.get(), false);
}

void ConcentAndPolicy::ShowPrivacy() { menu::setActive(privacyPanel.get(), true); }
void ConcentAndPolicy::PrivacyOkay() { menu::setActive(privacyPanel.get(), false); }

}  // namespace cr
