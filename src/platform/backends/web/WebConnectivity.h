// Connectivity in the browser: navigator.onLine, kept current by the page's
// "online" and "offline" events. The browser cannot tell carrier data from a
// local network, so online reads as ViaLocalArea. `forceOffline` (the offline
// option) makes it report NotReachable always.
#pragma once

#include "platform/net/Connectivity.h"

namespace cr::net {

class WebConnectivity final : public Connectivity {
 public:
  explicit WebConnectivity(bool forceOffline = false);
  Reachability reachability() const override;

 private:
  bool forceOffline_;
};

}  // namespace cr::net
