/*
 * Runs the yes/no popup: start fills the labels from the settings, and each button closes the
 * popup through beginClose, stores its outcome if it has one and then calls bringCustomer.
 */
#include "menus/YesNoPopup.h"

#include "menus/RateGame.h"
#include "menus/RateGameSettings.h"
#include "menus/SaveValues.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace cr {

void YesNoPopup::describe(Schema<YesNoPopup>& s) {
  s.field("mainText", &YesNoPopup::mainText);
  s.field("yesButtonText", &YesNoPopup::yesButtonText);
  s.field("noButtonText", &YesNoPopup::noButtonText);
  s.field("laterButtonText", &YesNoPopup::laterButtonText);
  s.hook("YesButtonClick", &YesNoPopup::YesButtonClick);
  s.hook("NoButtonClick", &YesNoPopup::NoButtonClick);
  s.hook("LaterButtonClick", &YesNoPopup::LaterButtonClick);
}

void YesNoPopup::start() {
  RateGameSettings* settings = RateGame::Instance(engine()).RateGameSettings();
  // Without settings the labels keep the template's texts and no button is hidden.
  if (!settings) return;
  RateGame::showText(mainText.get(), settings->mainText);
  RateGame::labelOrHide(yesButtonText.get(), settings->yesButton);
  RateGame::labelOrHide(noButtonText.get(), settings->noButton);
  RateGame::labelOrHide(laterButtonText.get(), settings->laterButton);
}

// The flag is shared by the three buttons, so only the first tap counts and closePopup runs once.
bool YesNoPopup::beginClose() {
  if (closing_) return false;
  closing_ = true;
  RateGame::Instance(engine()).closePopup(*this);
  return true;
}

// Stores nothing here: RateBehindCheck writes "FirstShow" according to how the check ends.
void YesNoPopup::YesButtonClick() {
  if (!beginClose()) return;
  RateGame::Instance(engine()).RateBehindCheck();
  RateGame::Instance(engine()).bringCustomer();
}

void YesNoPopup::NoButtonClick() {
  if (!beginClose()) return;
  SaveValues::NeverShowPopup(engine());
  RateGame::Instance(engine()).bringCustomer();
}

// Leaves "FirstShow" untouched, so the prompt may return.
void YesNoPopup::LaterButtonClick() {
  if (!beginClose()) return;
  RateGame::Instance(engine()).bringCustomer();
}

}  // namespace cr
