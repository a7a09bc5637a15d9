// Connectivity on a desktop: online (local area) when some interface other
// than loopback is up and running and holds a routable address. Readings are
// cached for a second so calling it every frame costs nothing. `forceOffline`
// (the --offline switch) makes it report NotReachable always.
#pragma once

#include <chrono>

#include "platform/net/Connectivity.h"

struct ifaddrs;

namespace cr::net {

class DesktopConnectivity final : public Connectivity {
 public:
  explicit DesktopConnectivity(bool forceOffline = false) : forceOffline_(forceOffline) {}
  Reachability reachability() const override;

  void setForceOffline(bool offline) { forceOffline_ = offline; }
  bool forceOffline() const { return forceOffline_; }

  // The rule applied to a getifaddrs list (exposed for tests).
  static Reachability classify(const ifaddrs* interfaces);

 private:
  bool forceOffline_;
  mutable Reachability cached_ = Reachability::NotReachable;
  mutable std::chrono::steady_clock::time_point readAt_{};
  mutable bool haveReading_ = false;
};

}  // namespace cr::net
