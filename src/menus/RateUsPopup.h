// The game's own rate-us popup in the eating step (scene "IceCreamMaking").
// Asked to appear (checkInternetConnectivity, bound to the tap-to-eat
// button), it shows itself only while the device is online and the player has
// not rated yet ("RateUs" in the preference store is 0 or absent); otherwise
// it logs why ("check 2" offline, "check 1" rated), stays hidden and lets the
// eating step go on. Rate stores "RateUs" = 1 and opens the store page
// "market://details?id=" + rateUsLink; later stores nothing. Every way out
// calls Eating::sceneStart once. It does nothing when its scene starts and
// nothing per frame.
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
  static constexpr const char* kStoreLinkPrefix = "market://details?id=";

  // Hooks.
  void checkInternetConnectivity();
  void btnRateUsEventClick();
  void btnLaterEventClick();
  void funtionToCallAfterRateUs();

  // The address the rate button opens.
  std::string storeLink() const;

  static void describe(Schema<RateUsPopup>& s);

 private:
  void closeAndContinue();
};

}  // namespace cr
