// Network services: whether the device is online (`Connectivity`), HTTP
// requests pumped from the main loop (`HttpClient`, HttpClient.h) and opening
// an address in the browser or store app (`UrlOpener`, UrlOpener.h).
// Each is an interface with a real desktop backend and a settable or
// recording one for tests and headless runs. Depends on nothing else in the
// engine.
//
// Connectivity: the connection state the game reacts to (the catalogue waits
// while offline). `DesktopConnectivity` looks at the network interfaces;
// `FixedConnectivity` reports what it is set to.
#pragma once

namespace cr::net {

enum class Reachability { NotReachable, ViaCarrierData, ViaLocalArea };

inline bool isOnline(Reachability r) { return r != Reachability::NotReachable; }

class Connectivity {
 public:
  virtual ~Connectivity() = default;
  virtual Reachability reachability() const = 0;
};

}  // namespace cr::net
