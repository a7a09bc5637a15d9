/*
 * Runs the star popup: start fills in the texts and locks the send button, StarClicked records the
 * rating and unlocks it, and one of three buttons answers. Each answer goes through beginClose
 * first, then stores its outcome, and calls bringCustomer last.
 */
#include "menus/StarsPopup.h"

#include <charconv>

#include "menus/RateGame.h"
#include "menus/RateGameSettings.h"
#include "menus/SaveValues.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace cr {

void StarsPopup::describe(Schema<StarsPopup>& s) {
  s.field("mainText", &StarsPopup::mainText);
  s.field("sendButton", &StarsPopup::sendButton);
  s.field("notNowButton", &StarsPopup::notNowButton);
  s.field("neverButton", &StarsPopup::neverButton);
  s.field("starsHolder", &StarsPopup::starsHolder);
  s.field("send", &StarsPopup::send);
  s.field("openUrl", &StarsPopup::openUrl);
  s.hook("SendButtonClick", &StarsPopup::SendButtonClick);
  s.hook("NotNowButton", &StarsPopup::NotNowButton);
  s.hook("NeverButton", &StarsPopup::NeverButton);
  s.hook("StarClicked", &StarsPopup::StarClicked);
}

void StarsPopup::start() {
  RateGameSettings* settings = RateGame::Instance(engine()).RateGameSettings();
  // Without settings the texts, the send button and the stars stay as the template has them.
  if (!settings) return;
  RateGame::showText(mainText.get(), settings->mainText);
  RateGame::labelOrHide(sendButton.get(), settings->sendButton);
  RateGame::labelOrHide(notNowButton.get(), settings->notNowButton);
  RateGame::labelOrHide(neverButton.get(), settings->neverButton);
  if (send) send->interactable = false;
  if (starsHolder)
    for (auto& star : starsHolder->children())
      if (SceneObject* filled = star->child(0)) filled->setActive(false);
}

// Digits are read from the first underscore on and what follows them is ignored: "Star_3" and
// "Star_3b" give 3, while "My_Star_2" gives -1.
int StarsPopup::starIndex(const std::string& name) {
  auto under = name.find('_');
  if (under == std::string::npos) return -1;
  int n = -1;
  const char* begin = name.data() + under + 1;
  const char* end = name.data() + name.size();
  auto [ptr, ec] = std::from_chars(begin, end, n);
  if (ec != std::errc() || ptr == begin || n < 0) return -1;
  return n;
}

void StarsPopup::StarClicked(SceneObject* star) {
  int n = star ? starIndex(star->name()) : -1;
  if (n < 0) {
    engine().log().error("Rate Popup: '" + (star ? star->name() : std::string("(none)")) +
                         "' is not a star (its name must end in _ and its index)");
    return;
  }
  RateGameSettings* settings = RateGame::Instance(engine()).RateGameSettings();
  // The index counts from 0, so with a minimum of 3 the star with index 2 is enough (2 + 1 >= 3).
  // Each click decides afresh, and missing settings count as too few stars.
  openUrl = settings && n + 1 >= settings->minStarsToSend;
  if (starsHolder) {
    auto& stars = starsHolder->children();
    // Filling goes by child position, not by name, so the children must stand in the order of
    // their indexes.
    for (size_t i = 0; i < stars.size(); ++i)
      if (SceneObject* filled = stars[i]->child(0)) filled->setActive(static_cast<int>(i) <= n);
  }
  if (send) send->interactable = true;
}

bool StarsPopup::beginClose() {
  if (closing_) return false;
  // Set before closing starts, so a second tap on any button is ignored.
  closing_ = true;
  RateGame::Instance(engine()).closePopup(*this);
  return true;
}

void StarsPopup::SendButtonClick() {
  if (!beginClose()) return;
  Engine& e = engine();
  // RateBehindCheck stores the outcome itself once the check is answered; too few stars end the
  // prompt at once.
  if (openUrl) RateGame::Instance(e).RateBehindCheck();
  else SaveValues::NeverShowPopup(e);
  RateGame::Instance(e).bringCustomer();
}

// "FirstShow" is left alone, so the prompt can come due again.
void StarsPopup::NotNowButton() {
  if (!beginClose()) return;
  RateGame::Instance(engine()).bringCustomer();
}

void StarsPopup::NeverButton() {
  if (!beginClose()) return;
  SaveValues::NeverShowPopup(engine());
  RateGame::Instance(engine()).bringCustomer();
}

}  // namespace cr
