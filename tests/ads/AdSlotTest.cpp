// The slots the ad manager holds its ad objects in: what a table row's handler
// does and in which order, when it does nothing (another object held, the
// manager gone), what unsubscribing clears, and how a load callback hands its
// object over.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdSlot.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "support/Fixture.h"

using namespace cr;

namespace {

// An ad object with three events for the table and one left out of it.
struct FakeAd {
  adsdk::AdEvent<> onShown;
  adsdk::AdEvent<const adsdk::AdError&> onFailed;
  adsdk::AdEvent<int> onCounted;
  adsdk::AdEvent<> onOther;
  // Points at the fixture's counter once make() has set it; destroy() dereferences it unchecked,
  // so a FakeAd built any other way must set it first.
  int* destroyed = nullptr;
  // Only counts the call and frees nothing, so a test can tell destroy() being called from the
  // unique_ptr deleting the object, and can see it called twice.
  void destroy() { ++*destroyed; }
};

struct Owner : Component {};

class AdSlotTest : public crtest::GameTest {
 protected:
  void SetUp() override {
    crtest::GameTest::SetUp();
    // Both files must be in place before the boot and the scene load, since the owner is then
    // looked up by the name given here.
    content.write("scenes/build.json", R"({"scenes": ["S"]})");
    content.write("scenes/S.json", R"({"objects": [{"name": "Owner"}]})");
    run = crtest::boot(content.dir());
    run->engine().loadSceneNow("S");
    ownerObject = run->engine().find("Owner");
    ASSERT_TRUE(ownerObject);
    owner = ownerObject->addComponent<Owner>();
    host = std::make_unique<AdSlotHost>(*owner, queue);
    slot = std::make_unique<AdSlot<FakeAd>>(*host, held, "fake");
    // Reports and log lines go into the same list as the rows' actions, under the prefixes R, L
    // and A, so one comparison checks the order across all three.
    run->engine().addReportListener([this](const std::string& kind, const std::string& text) {
      if (kind == "ad") seen.push_back("R " + text);
    });
    run->engine().log().addListener([this](const LogLine& l) { seen.push_back("L " + l.text); });
    // The order of a row's arguments is the order of its effects: the first row acts and then
    // logs, the second logs and then acts, the third logs nothing.
    slot->wire({
        {&FakeAd::onShown, "shown", [this] { seen.push_back("A first"); }, "Shown"},
        {&FakeAd::onFailed, "failed", AdLogText::withError("Failed: "), [this] { seen.push_back("A then"); }},
        {&FakeAd::onCounted, "counted", AdLogText::none(),
         [this](int n) { seen.push_back("A counted " + std::to_string(n)); }},
    });
  }

  std::unique_ptr<FakeAd> make() {
    auto ad = std::make_unique<FakeAd>();
    ad->destroyed = &destroyed;
    return ad;
  }
  // Raises an event on another thread, as a network does: it waits on the queue.
  template <class F>
  void offThread(F f) {
    // The join means the emit has returned before the test goes on, so its work is already waiting
    // and the next drain() on the test's thread finds it.
    std::thread(f).join();
  }
  void removeOwner() {
    run->engine().destroy(ownerObject);
    run->step();
  }

  crtest::TempContent content;
  std::unique_ptr<HeadlessRunner> run;
  SceneObject* ownerObject = nullptr;
  Owner* owner = nullptr;
  MainLoopQueue queue;
  // Members are destroyed in reverse order, so the slot goes before the held pointer and the host
  // it was built on, and the host before its queue.
  std::unique_ptr<AdSlotHost> host;
  std::unique_ptr<FakeAd> held;
  std::unique_ptr<AdSlot<FakeAd>> slot;
  std::vector<std::string> seen;
  int destroyed = 0;
};

const adsdk::AdError kNoFill{3, "primary", "No fill."};

}  // namespace

TEST_F(AdSlotTest, EachRowReportsActsAndLogsInItsOrder) {
  FakeAd* ad = slot->put(make());
  ASSERT_EQ(ad, held.get());
  // Raised on the test's own thread, these events act at once, with no drain() needed.
  ad->onShown.emit();
  ad->onFailed.emit(kNoFill);
  ad->onCounted.emit(7);
  ad->onOther.emit();
  EXPECT_EQ(seen, (std::vector<std::string>{"R event fake shown", "A first", "L Shown", "R event fake failed",
                                            "L Failed: Code: 3, Domain: primary, Message: No fill.", "A then",
                                            "R event fake counted", "A counted 7"}));
}

TEST_F(AdSlotTest, AHandlerActsOnlyForTheObjectHeldAndWhileTheOwnerLives) {
  FakeAd* first = slot->put(make());
  offThread([&] { first->onShown.emit(); });
  EXPECT_TRUE(seen.empty()) << "nothing runs off the main loop";
  // Moving the object out leaves held null without calling destroy(), so the first object is still
  // alive when its queued event runs.
  std::unique_ptr<FakeAd> kept = std::move(held);  // the network's object lives on, as a replaced one may
  FakeAd* second = slot->put(make());
  // The count is 1 because the queued job still runs; which object is held is judged then, not
  // when the event was raised.
  EXPECT_EQ(queue.drain(), 1u);
  EXPECT_TRUE(seen.empty()) << "the event of a replaced object is dropped";

  offThread([&] { second->onShown.emit(); });
  queue.drain();
  // Three entries for one event: the report, the action and the log line.
  EXPECT_EQ(seen.size(), 3u) << "the object held acts once it reaches the main loop";

  seen.clear();
  offThread([&] { second->onShown.emit(); });
  kept = std::move(held);
  slot->drop();
  EXPECT_EQ(destroyed, 0) << "nothing held: nothing to destroy";
  queue.drain();
  EXPECT_TRUE(seen.empty()) << "an emptied slot drops what was waiting";

  FakeAd* third = slot->put(make());
  offThread([&] { third->onShown.emit(); });
  removeOwner();
  queue.drain();
  EXPECT_TRUE(seen.empty()) << "nothing runs once the owner is gone";
}

TEST_F(AdSlotTest, UnsubscribingClearsTheTableEventsAndDroppingDestroysTheObject) {
  FakeAd* ad = slot->put(make());
  ad->onOther.add([] {});
  EXPECT_EQ(ad->onShown.size() + ad->onFailed.size() + ad->onCounted.size(), 3u) << "one handler per row";
  slot->unsubscribe();
  EXPECT_TRUE(ad->onShown.empty() && ad->onFailed.empty() && ad->onCounted.empty());
  EXPECT_EQ(ad->onOther.size(), 1u) << "an event the table does not name keeps its handlers";
  EXPECT_EQ(held.get(), ad) << "the object stays";

  // Calls destroy() but leaves the pointer in place, so the drop() below calls it a second time on
  // the same object and the count goes from 1 to 2.
  slot->destroyHeld();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(held.get(), ad);
  slot->drop();
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(held, nullptr);
}

TEST_F(AdSlotTest, ALoadCallbackTakesTheObjectOrLogsTheFailure) {
  int taken = 0;
  // One callback serves every load in this test, successful or failed, so it must stay usable
  // after its first call.
  auto callback = slot->loadCallback(AdLogText::withMessage("Not loaded (", ")"), [&] { ++taken; });
  slot->put(make());
  callback(make(), std::nullopt);
  EXPECT_EQ(destroyed, 1) << "the object held before is destroyed";
  EXPECT_EQ(taken, 1);
  ASSERT_TRUE(held);
  held->onShown.emit();
  EXPECT_EQ(seen, (std::vector<std::string>{"R event fake loaded", "R event fake shown", "A first", "L Shown"}))
      << "the new object is subscribed";

  seen.clear();
  callback(nullptr, kNoFill);
  // With neither object nor error it still counts as a failed load, and the message between the
  // brackets is empty.
  callback(nullptr, std::nullopt);
  EXPECT_EQ(seen, (std::vector<std::string>{"R event fake failed to load", "L Not loaded (No fill.)",
                                            "R event fake failed to load", "L Not loaded ()"}));
  EXPECT_EQ(taken, 1);
  EXPECT_TRUE(held) << "a failed load keeps what is held";

  seen.clear();
  // The load succeeds, but its result is still queued when the owner goes, so draining must
  // neither report it nor raise taken above 1.
  offThread([&] { callback(make(), std::nullopt); });
  removeOwner();
  queue.drain();
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(taken, 1) << "a load that finishes after the owner went is not taken";
}
