// The game's own rate-us popup in the eating step (scene "IceCreamMaking").
// Asked to appear (checkInternetConnectivity, bound to the eating step's
// afterCheer: after the meal's happy ending, never before the first bite), it shows itself only while the device is online
// and the player has not rated yet ("RateUs" in the preference store is 0 or absent); otherwise it logs why ("check 2"
// offline, "check 1" rated, "check later" within 24 h of a "Later") and stays hidden. Rate opens the store page
// "market://details?id=" + rateUsLink behind the grown-up check and stores
// "RateUs" = 1 only once the check has passed; later stores when it was tapped
// ("RateUsLaterAt"). While it shows, its shade takes every tap. Every way out
// calls Eating::sceneStart once when `eating` is set (content that asks it
// before the meal); the shipped scene asks it after the meal and sets none.
// It does nothing when its scene starts and nothing per frame.
//
// rateUsLink is the game's package name, from the settings key
// "RateUsPopup.rateUsLink". It goes into the address percent-encoded, so a
// bad setting can only name another id, never add to the address.
#pragma once
#include <string>

#include "platform/content/Schema.h"

namespace cr {

class Eating;

class RateUsPopup : public Component {
 public:
  Ref<Eating> eating;
  std::string rateUsLink;  // the game's store identifier (package name)

  static constexpr const char* kRatedKey = "RateUs";
  // When "Later" was tapped (UTC seconds since 1970, as a decimal string); the
  // popup stays away for `laterHours` after it.
  static constexpr const char* kLaterKey = "RateUsLaterAt";
  float laterHours = 24;
  static constexpr const char* kStoreLinkPrefix = "market://details?id=";

  // Hooks.
  void checkInternetConnectivity();
  void btnRateUsEventClick();
  void btnLaterEventClick();
  void afterRateUs();

  // The address the rate button opens.
  std::string storeLink() const;

  static void describe(Schema<RateUsPopup>& s);

 private:
  void closeAndContinue();
  bool postponed();
  long long utcSeconds();
};

}  // namespace cr
