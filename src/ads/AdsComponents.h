// Advertising: the persistent ad manager MobAdsNetwork, the one way the game
// asks for ads (banners, interstitials, rewarded videos and the other formats),
// and AdsCallingScript, which exposes its operations to scene buttons.
//
// Talks to: the primary ad network through the engine's PrimaryAdSdk (the
// simulated network unless the app supplies another), the device's
// connectivity, the engine's log and trace reports ("ad"), and the URL opener
// for the store link.
#pragma once

namespace cr {

class ComponentRegistry;

void registerAdsComponents(ComponentRegistry& r);

// Clears the process-wide state of the ads folder (the kept manager), so that
// one test binary can run many engines one after another.
void resetAdsState();

}  // namespace cr
