/*
 * Walks the system's interface list and answers ViaLocalArea at the first entry that qualifies,
 * NotReachable if none does. reachability() fetches the list and keeps the answer, classify()
 * filters by interface flags, and routable() judges the address.
 */
#include "platform/backends/desktop/DesktopConnectivity.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace cr::net {

namespace {

bool routable(const sockaddr* address) {
  if (address == nullptr) return false;
  if (address->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    // The address is stored in network byte order, so b[0] is the first dotted number on any
    // machine.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&in->sin_addr.s_addr);
    if (b[0] == 127 || (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0)) return false;
    if (b[0] == 169 && b[1] == 254) return false;  // link-local: no DHCP answer
    return true;
  }
  if (address->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    const unsigned char* b = in6->sin6_addr.s6_addr;
    if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr) || IN6_IS_ADDR_UNSPECIFIED(&in6->sin6_addr)) return false;
    // The mask keeps the top two bits of the second byte: fe80 to febf are refused, while fec0
    // gives 0xc0 and passes.
    if (b[0] == 0xfe && (b[1] & 0xc0) == 0x80) return false;  // fe80::/10 link-local
    return true;
  }
  return false;
}

}  // namespace

Reachability DesktopConnectivity::classify(const ifaddrs* interfaces) {
  for (const ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
    const unsigned flags = i->ifa_flags;
    if ((flags & IFF_UP) == 0 || (flags & IFF_RUNNING) == 0 || (flags & IFF_LOOPBACK) != 0) continue;
    if (routable(i->ifa_addr)) return Reachability::ViaLocalArea;
  }
  return Reachability::NotReachable;
}

Reachability DesktopConnectivity::reachability() const {
  // Tested before the cache, so setForceOffline() takes effect at once.
  if (forceOffline_) return Reachability::NotReachable;
  const auto now = std::chrono::steady_clock::now();
  if (haveReading_ && now - readAt_ < std::chrono::seconds(1)) return cached_;

  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    // A failed query is cached like any other answer and tried again after a second.
    cached_ = Reachability::NotReachable;
  } else {
    cached_ = classify(list);
    freeifaddrs(list);
  }
  readAt_ = now;
  haveReading_ = true;
  return cached_;
}

}  // namespace cr::net
