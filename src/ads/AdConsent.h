// Who the ads are for, as both ad networks are told: every request of the game
// is child-directed, under the age of consent, rated for general audiences and
// non-personalised (no advertising identifier, no keywords), always.
//
// "ConsentSet" is kept in old players' stores and still read and written by the
// menu and the consent panel's hooks, but no value of it turns personalisation
// on: the players are young children, so no answer can be a parent's
// verifiable consent.
#pragma once

#include "platform/adsdk/PrimaryAdSdk.h"

namespace cr {

inline constexpr const char* kAdConsentKey = "ConsentSet";

// Whether any request may be personalised: never.
inline constexpr bool kPersonalisedAds = false;

// A request with no keywords, asking for non-personalised ads ("npa" = "1").
adsdk::AdRequest childAdRequest();

}  // namespace cr
