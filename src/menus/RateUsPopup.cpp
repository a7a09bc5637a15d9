#include "menus/RateUsPopup.h"

#include <cctype>
#include <chrono>
#include <cstdlib>

#include "eating/Eating.h"
#include "platform/clock/Clock.h"
#include "platform/core/Engine.h"
#include "platform/net/Connectivity.h"
#include "platform/prefs/PreferenceStore.h"

namespace cr {

void RateUsPopup::describe(Schema<RateUsPopup>& s) {
  s.field("eating", &RateUsPopup::eating);
  s.field("rateUsLink", &RateUsPopup::rateUsLink);
  s.field("laterHours", &RateUsPopup::laterHours, Range::nonNegative(100000));
  s.hook("checkInternetConnectivity", &RateUsPopup::checkInternetConnectivity);
  s.hook("btnRateUsEventClick", &RateUsPopup::btnRateUsEventClick);
  s.hook("btnLaterEventClick", &RateUsPopup::btnLaterEventClick);
  s.hook("funtionToCallAfterRateUs", &RateUsPopup::afterRateUs);
}

namespace {
// Percent-encodes everything but the characters a store id is made of
// (letters, digits, "." and "_") and the other unreserved ones ("-", "~").
std::string encodeQueryValue(const std::string& s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : s) {
    // The unsigned cast matters: a negative char is not a valid argument for std::isalnum and
    // would give a wrong index into kHex.
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '~') {
      out += ch;
    } else {
      out += '%';
      // High half first, then low: "&" is 0x26 and becomes "%26".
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
  } else if (postponed()) {
    engine().log().log("check later");
    closeAndContinue();
  } else {
    // The one branch that does not continue the eating step; the popup's buttons do that later.
    object().setActive(true);
  }
}

void RateUsPopup::btnRateUsEventClick() {
  // "RateUs" is stored only once a grown-up passed the check: a cancelled one
  // leaves the popup to come back as if never shown.
  Engine& e = engine();
  e.openUrl(storeLink(), [&e](bool opened) {
    if (opened) e.prefs().setInt(kRatedKey, 1);
  });
  closeAndContinue();
}

void RateUsPopup::btnLaterEventClick() {
  engine().prefs().setString(kLaterKey, std::to_string(utcSeconds()));
  closeAndContinue();
}

long long RateUsPopup::utcSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(engine().clock().utcNow().time_since_epoch()).count();
}

bool RateUsPopup::postponed() {
  if (!engine().prefs().hasKey(kLaterKey)) return false;
  const std::string at = engine().prefs().getString(kLaterKey, "");
  char* end = nullptr;
  const long long later = std::strtoll(at.c_str(), &end, 10);
  // The empty test is needed because strtoll stops at the terminator of an empty string, just as
  // after a full number; "12x" is caught by the leftover "x".
  if (at.empty() || *end != '\0') return false;  // unreadable: asked as if never postponed
  // With laterHours at 24 the wait is 86400 s: 86399 s after the tap is still postponed, 86400 s
  // is not.
  const long long now = utcSeconds();
  // A clock set back before the tap also ends the wait (it could otherwise last for years).
  return now >= later && static_cast<double>(now - later) < static_cast<double>(laterHours) * 3600.0;
}

void RateUsPopup::afterRateUs() {
  if (Eating* e = eating.get()) e->sceneStart();
}

void RateUsPopup::closeAndContinue() {
  object().setActive(false);
  afterRateUs();
}

}  // namespace cr
