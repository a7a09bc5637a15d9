/*
 * Binds each member of the rating prompt's configuration to its content field name; RateGame and
 * its popups then read the members directly.
 */
#include "menus/RateGameSettings.h"

namespace cr {

void RateGameSettings::describe(Schema<RateGameSettings>& s) {
  s.field("firstShowSettings", &RateGameSettings::firstShowSettings);
  s.field("postponeSettings", &RateGameSettings::postponeSettings);
  s.field("iosAppID", &RateGameSettings::iosAppID);
  s.field("googlePlayBundleID", &RateGameSettings::googlePlayBundleID);
  s.field("ratePopupCanvas", &RateGameSettings::ratePopupCanvas);
  s.field("popupGameObject", &RateGameSettings::popupGameObject);
  // The value names come from the EnumNames specialisation in the header, so a new popup type
  // needs an entry there as well.
  s.field("ratePopupType", &RateGameSettings::ratePopupType);
  s.field("mainText", &RateGameSettings::mainText);
  s.field("yesButton", &RateGameSettings::yesButton);
  s.field("noButton", &RateGameSettings::noButton);
  s.field("laterButton", &RateGameSettings::laterButton);
  s.field("sendButton", &RateGameSettings::sendButton);
  s.field("notNowButton", &RateGameSettings::notNowButton);
  s.field("neverButton", &RateGameSettings::neverButton);
  // The limits 0 and 5 are stated only here; code that assigns the member directly is not held to
  // them.
  s.field("minStarsToSend", &RateGameSettings::minStarsToSend, Range::between(0, 5));
}

}  // namespace cr
