/*
 * Completes a set of engine services with in-process ones, leaving alone those the caller
 * supplied. The full default set is this same fill applied to an empty set, so there is one list
 * of defaults to maintain.
 */
#include "platform/backends/local/LocalServices.h"

#include "platform/audio/Audio.h"
#include "platform/backends/simulated/SimulatedPrimaryAdSdk.h"
#include "platform/backends/simulated/SimulatedSecondAdSdk.h"
#include "platform/clock/SystemClock.h"
#include "platform/net/FixedConnectivity.h"
#include "platform/net/RecordingHttpClient.h"
#include "platform/net/RecordingUrlOpener.h"
#include "platform/prefs/MemoryPreferenceStore.h"

namespace cr {

EngineServices defaultLocalServices() { return withLocalDefaults({}); }

// The caller moves its set in and gets it back completed. A default is built only for an empty
// slot.
EngineServices withLocalDefaults(EngineServices s) {
  if (!s.prefs) s.prefs = std::make_unique<prefs::MemoryPreferenceStore>();
  if (!s.http) s.http = std::make_unique<net::RecordingHttpClient>();
  if (!s.connectivity) s.connectivity = std::make_unique<net::FixedConnectivity>();
  if (!s.urls) s.urls = std::make_unique<net::RecordingUrlOpener>();
  if (!s.clock) s.clock = std::make_unique<SystemClock>();
  if (!s.audio) s.audio = std::make_unique<SilentAudioDevice>();
  if (!s.primaryAds) s.primaryAds = std::make_unique<adsdk::SimulatedPrimaryAdSdk>();
  if (!s.secondAds) s.secondAds = std::make_unique<adsdk::SimulatedSecondAdSdk>();
  return s;
}

}  // namespace cr
