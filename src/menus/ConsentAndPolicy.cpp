/*
 * Drives a consent panel and a privacy panel from four button hooks. Two of them record an answer
 * under MainMenu::kConsentKey and close the consent panel; the other two only show or hide the
 * privacy panel.
 */
#include "menus/ConsentAndPolicy.h"

#include "menus/MainMenu.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"

namespace cr {

void ConsentAndPolicy::describe(Schema<ConsentAndPolicy>& s) {
  s.field("consentPanel", &ConsentAndPolicy::consentPanel);
  s.field("privacyPanel", &ConsentAndPolicy::privacyPanel);
  s.hook("Accept", &ConsentAndPolicy::Accept);
  s.hook("Decline", &ConsentAndPolicy::Decline);
  s.hook("ShowPrivacy", &ConsentAndPolicy::ShowPrivacy);
  s.hook("PrivacyOkay", &ConsentAndPolicy::PrivacyOkay);
}

// No question for the child: the panel stays closed.
void ConsentAndPolicy::start() { menu::setActive(consentPanel.get(), false); }

// Shares its key with Decline, so only the last answer given is kept.
void ConsentAndPolicy::Accept() {
  engine().prefs().setInt(MainMenu::kConsentKey, 1);
  menu::setActive(consentPanel.get(), false);
}

// The refusal is written as 0 rather than by removing the key, so it still counts as an answer.
void ConsentAndPolicy::Decline() {
  engine().prefs().setInt(MainMenu::kConsentKey, 0);
  menu::setActive(consentPanel.get(), false);
}

void ConsentAndPolicy::ShowPrivacy() { menu::setActive(privacyPanel.get(), true); }
void ConsentAndPolicy::PrivacyOkay() { menu::setActive(privacyPanel.get(), false); }

}  // namespace cr
