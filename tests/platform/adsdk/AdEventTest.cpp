// What handlers may do to the event they are called from.
#include "platform/adsdk/AdEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cr::adsdk {
namespace {

TEST(AdEventTest, HandlersChangingTheListDuringEmit) {
  AdEvent<int> event;
  std::vector<std::string> calls;
  SubscriptionId second = 0;
  const SubscriptionId first = event.add([&](int v) {
    calls.push_back("first " + std::to_string(v));
    event.remove(second);                                                      // not called any more, even now
    event.add([&](int w) { calls.push_back("added " + std::to_string(w)); });  // from the next emit on
  });
  second = event.add([&](int) { calls.push_back("second"); });
  event.emit(1);
  EXPECT_EQ(calls, std::vector<std::string>{"first 1"});

  calls.clear();
  EXPECT_TRUE(event.remove(first));
  EXPECT_FALSE(event.remove(first)) << "already removed";
  EXPECT_FALSE(event.remove(0));
  EXPECT_EQ(event.add(nullptr), 0u) << "an empty handler is refused";
  event.emit(2);
  EXPECT_EQ(calls, std::vector<std::string>{"added 2"});

  event.clear();
  event.emit(3);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_TRUE(event.empty());
}

TEST(AdEventTest, AHandlerMayDestroyTheEventsOwner) {
  struct Owner {
    AdEvent<> fired;
  };
  auto owner = std::make_unique<Owner>();
  int later = 0;
  owner->fired.add([&] { owner.reset(); });
  owner->fired.add([&] { ++later; });
  owner->fired.emit();  // under AddressSanitizer a touch of the dead owner would fail here
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(later, 0);
}

}  // namespace
}  // namespace cr::adsdk
