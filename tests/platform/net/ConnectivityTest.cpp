// Which network interfaces count as being online, and the forced states.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <vector>

#include "platform/backends/desktop/DesktopConnectivity.h"
#include "platform/net/FixedConnectivity.h"

namespace cr::net {
namespace {

// Turns rows of plain data into the linked list that getifaddrs would return and runs
// DesktopConnectivity::classify over it, so the rule for being online is checked without regard to
// the machine's own network. An InterfaceList owns the nodes and the addresses they point to, and
// so must outlive the call that walks it. The other tests switch the forced states on live
// objects; the one real reading among them accepts either outcome a desktop may have.
struct Interface {
  const char* name;
  unsigned flags;
  const char* address;  // IPv4 or IPv6 text, or nullptr
};

// A getifaddrs-style list built by hand; entries stay in place (no copies).
class InterfaceList {
 public:
  // The vector gets its full size first and never grows, so the links between nodes and the
  // pointers to addresses stay valid.
  explicit InterfaceList(const std::vector<Interface>& interfaces) : entries_(interfaces.size()) {
    for (std::size_t i = 0; i < interfaces.size(); ++i) {
      Entry& e = entries_[i];
      // The field is a plain char pointer; the text is not copied and must outlive the list.
      e.ifa.ifa_name = const_cast<char*>(interfaces[i].name);
      e.ifa.ifa_flags = interfaces[i].flags;
      e.ifa.ifa_next = i + 1 < entries_.size() ? &entries_[i + 1].ifa : nullptr;
      const char* a = interfaces[i].address;
      // IPv4 is tried first; "::1" fails there and falls through to IPv6. With no address ifa_addr
      // stays null.
      if (a != nullptr && inet_pton(AF_INET, a, &e.v4.sin_addr) == 1) {
        e.v4.sin_family = AF_INET;
        e.ifa.ifa_addr = reinterpret_cast<sockaddr*>(&e.v4);
      } else if (a != nullptr && inet_pton(AF_INET6, a, &e.v6.sin6_addr) == 1) {
        e.v6.sin6_family = AF_INET6;
        e.ifa.ifa_addr = reinterpret_cast<sockaddr*>(&e.v6);
      }
    }
  }
  // A copy's nodes would still point into the original's entries.
  InterfaceList(const InterfaceList&) = delete;
  const ifaddrs* head() const { return entries_.empty() ? nullptr : &entries_.front().ifa; }

 private:
  struct Entry {
    ifaddrs ifa{};
    sockaddr_in v4{};
    sockaddr_in6 v6{};
  };
  std::vector<Entry> entries_;
};

// Both flags are needed: the "interface down" row has IFF_UP alone and counts as offline.
constexpr unsigned kUp = IFF_UP | IFF_RUNNING;

TEST(DesktopConnectivity, OnlineOnlyThroughAnUpInterfaceWithARoutableAddress) {
  const struct {
    const char* name;
    std::vector<Interface> interfaces;
    Reachability expected;
  } cases[] = {
      {"no interfaces", {}, Reachability::NotReachable},
      {"loopback only",
       {{"lo", kUp | IFF_LOOPBACK, "127.0.0.1"}, {"lo", kUp | IFF_LOOPBACK, "::1"}},
       Reachability::NotReachable},
      {"wired IPv4", {{"lo", kUp | IFF_LOOPBACK, "127.0.0.1"}, {"eth0", kUp, "192.168.1.20"}}, Reachability::ViaLocalArea},
      {"global IPv6", {{"wlan0", kUp, "2001:db8::5"}}, Reachability::ViaLocalArea},
      {"interface down", {{"eth0", IFF_UP, "192.168.1.20"}}, Reachability::NotReachable},
      {"cable out", {{"eth0", 0, "10.0.0.2"}}, Reachability::NotReachable},
      {"link-local IPv4 only", {{"eth0", kUp, "169.254.3.4"}}, Reachability::NotReachable},
      {"link-local IPv6 only", {{"eth0", kUp, "fe80::1"}}, Reachability::NotReachable},
      {"up, no address", {{"eth0", kUp, nullptr}}, Reachability::NotReachable},
      {"loopback flag on a routable address", {{"lo", kUp | IFF_LOOPBACK, "10.1.1.1"}}, Reachability::NotReachable},
      {"second of several",
       {{"eth0", 0, "10.0.0.2"}, {"lo", kUp | IFF_LOOPBACK, "127.0.0.1"}, {"wlan0", kUp, "10.0.0.9"}},
       Reachability::ViaLocalArea},
  };
  for (const auto& c : cases) {
    // A named object, since head() points into it.
    const InterfaceList list(c.interfaces);
    EXPECT_EQ(DesktopConnectivity::classify(list.head()), c.expected) << c.name;
  }
}

TEST(DesktopConnectivity, ForcedOfflineWinsAndCanBeLifted) {
  DesktopConnectivity forced(true);
  EXPECT_EQ(forced.reachability(), Reachability::NotReachable);
  forced.setForceOffline(false);
  const Reachability real = forced.reachability();  // whatever this machine has
  EXPECT_TRUE(real == Reachability::NotReachable || real == Reachability::ViaLocalArea);
  // Forced again after a real reading, which must not show through.
  forced.setForceOffline(true);
  EXPECT_EQ(forced.reachability(), Reachability::NotReachable) << "not hidden by the cached reading";
}

TEST(FixedConnectivity, ReportsWhatItIsSet) {
  FixedConnectivity c;
  EXPECT_EQ(c.reachability(), Reachability::ViaLocalArea);
  for (Reachability r : {Reachability::NotReachable, Reachability::ViaCarrierData, Reachability::ViaLocalArea}) {
    c.set(r);
    EXPECT_EQ(c.reachability(), r);
    // Carrier data counts as online too; NotReachable is the sole offline state.
    EXPECT_EQ(isOnline(c.reachability()), r != Reachability::NotReachable);
  }
}

}  // namespace
}  // namespace cr::net
