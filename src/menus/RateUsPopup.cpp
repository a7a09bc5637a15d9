#include "menus/RateUsPopup.h"

#include <cctype>

#include "eating/Eating.h"
#include "platform/core/Engine.h"
#include "platform/net/Connectivity.h"
#include "platform/prefs/PreferenceStore.h"

namespace cr {

void RateUsPopup::describe(Schema<RateUsPopup>& s) {
  s.field("eating", &RateUsPopup::eating);
  s.field("rateUsLink", &RateUsPopup::rateUsLink);
  s.hook("checkInternetConnectivity", &RateUsPopup::checkInternetConnectivity);
  s.hook("btnRateUsEventClick", &RateUsPopup::btnRateUsEventClick);
  s.hook("btnLaterEventClick", &RateUsPopup::btnLaterEventClick);
  s.hook("funtionToCallAfterRateUs", &RateUsPopup::funtionToCallAfterRateUs);
}

namespace {
// Percent-encodes everything but the characters a store id is made of
// (letters, digits, "." and "_") and the other unreserved ones ("-", "~").
std::string encodeQueryValue(const std::string& s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}
}  // namespace

std::string RateUsPopup::storeLink() const { return kStoreLinkPrefix + encodeQueryValue(rateUsLink); }

void RateUsPopup::checkInternetConnectivity() {
  if (!net::isOnline(engine().connectivity().reachability())) {
    engine().log().log("check 2");
    closeAndContinue();
  } else if (engine().prefs().getInt(kRatedKey, 0) != 0) {
    engine().log().log("check 1");
    closeAndContinue();
  } else {
    object().setActive(true);
  }
}

void RateUsPopup::btnRateUsEventClick() {
  engine().prefs().setInt(kRatedKey, 1);
  engine().openUrl(storeLink());
  closeAndContinue();
}

void RateUsPopup::btnLaterEventClick() { closeAndContinue(); }

void RateUsPopup::funtionToCallAfterRateUs() {
  if (Eating* e = eating.get()) e->sceneStart();
}

void RateUsPopup::closeAndContinue() {
  object().setActive(false);
  funtionToCallAfterRateUs();
}

}  // namespace cr
