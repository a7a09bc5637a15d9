// Connectivity that reports whatever it is set to: tests and headless runs.
#pragma once

#include "platform/net/Connectivity.h"

namespace cr::net {

class FixedConnectivity final : public Connectivity {
 public:
  explicit FixedConnectivity(Reachability r = Reachability::ViaLocalArea) : state_(r) {}
  Reachability reachability() const override { return state_; }
  void set(Reachability r) { state_ = r; }

 private:
  Reachability state_;
};

}  // namespace cr::net
