/*
 * Shows the consent question and records the answer under kConsentKey. The start and the privacy
 * popup's OK both go through AskIfUnanswered(), which leaves an answered question alone, while
 * AskAgain() skips that test. Accept() and Decline() differ only in the stored value.
 */
#include "menus/ConcentAndPolicy.h"

#include "ads/AdConsent.h"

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
  s.hook("AskIfUnanswered", &ConcentAndPolicy::AskIfUnanswered);
  s.hook("AskAgain", &ConcentAndPolicy::AskAgain);
}

void ConcentAndPolicy::start() {
  // On a first run the privacy popup comes first; its OK asks the question.
  menu::setActive(consentPanel.get(), false);
  if (engine().prefs().getInt(MainMenu::kPrivacyKey, 0) == 1) AskIfUnanswered();
}

void ConcentAndPolicy::AskIfUnanswered() {
  // The presence of the key counts, not its value: a stored 0 is a decline and must not be asked
  // again.
  if (!engine().prefs().hasKey(MainMenu::kConsentKey)) menu::setActive(consentPanel.get(), true);
}

void ConcentAndPolicy::AskAgain() { menu::setActive(consentPanel.get(), true); }

void ConcentAndPolicy::Accept() {
  // Stored before adConsentAnswered() is called, so that anything reading the preference from
  // there on finds the new answer.
  engine().prefs().setInt(MainMenu::kConsentKey, 1);
  menu::setActive(consentPanel.get(), false);
  adConsentAnswered(engine());
}

void ConcentAndPolicy::Decline() {
  engine().prefs().setInt(MainMenu::kConsentKey, 0);
  menu::setActive(consentPanel.get(), false);
  adConsentAnswered(engine());
}

void ConcentAndPolicy::ShowPrivacy() { menu::setActive(privacyPanel.get(), true); }
void ConcentAndPolicy::PrivacyOkay() { menu::setActive(privacyPanel.get(), false); }

}  // namespace cr
