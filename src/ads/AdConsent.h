// The grown-up's answer to the consent question ("ConsentSet": 1 = ads may be
// picked for the family, 0 = general ads only), as both ad networks use it.
//
// Every request of the game is child-directed and under the age of consent on
// both networks, whatever the answer; the answer only decides whether requests
// may be personalised. No answer yet counts as "no" for any request that is
// made anyway, and a manager set to wait for the answer makes none.
#pragma once
#include <string>

#include "platform/adsdk/PrimaryAdSdk.h"

namespace cr {

class Engine;

enum class AdConsent { Unanswered, Personalised, NonPersonalised };

inline constexpr const char* kAdConsentKey = "ConsentSet";

AdConsent readAdConsent(Engine& e);
// Whether requests may be personalised now (only with a stored yes).
inline bool personalisedAdsAllowed(Engine& e) { return readAdConsent(e) == AdConsent::Personalised; }

// A request with no keywords, asking for non-personalised ads ("npa" = "1")
// unless the grown-up said yes.
adsdk::AdRequest consentedAdRequest(Engine& e);
// Whether the ad manager holds every request until the consent answer.
bool adRequestsHeldForConsent(Engine& e);

// Both managers hear of a new answer (the consent panel's yes or no): the
// waiting ones initialise, the running ones apply it to the requests after it.
void adConsentAnswered(Engine& e);

}  // namespace cr
