// Advertising: every ad the game shows, and the offers that videos unlock.
//
// - MobAdsNetwork: the persistent ad manager, the one way the game asks for
//   ads (banners, interstitials, rewarded videos, rewarded interstitials,
//   app-open and native ads) on the primary network; AdsCallingScript exposes
//   its operations to scene buttons; NAScript keeps the native-ad canvas.
// - FallbackAdsManager: the persistent wrapper of the second network, asked
//   for an interstitial or rewarded video when the primary has none ready; it
//   holds game time while its full-screen ads show.
// - RewardedVideoScript: the video buttons of a scene, their popups and the
//   unlocks they store; RewardedVideo: an older rewarded ad that only logs.
// - AppOpenAdManager (a plain object in the engine's state) and OpenAppDemoScript: a
//   separate app-open ad, loaded on scene start and shown by a hook.
//
// Talks to: the engine's PrimaryAdSdk and SecondAdSdk (simulated networks
// unless the app supplies others), connectivity, preference store, UTC clock,
// time scale, log and trace reports ("ad"), and the URL opener (store link).
#pragma once

namespace cr {

class ComponentRegistry;

void registerAdsComponents(ComponentRegistry& r);

}  // namespace cr
