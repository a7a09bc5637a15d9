// The rate-us popup on the eating fixture with a real SQLite preference store:
// when it shows or skips (and the log line of each skip), the rate and later
// buttons pressed through real input, the store link, and that every way out
// hands over to Eating::sceneStart exactly once.
#include "support/GrownUpCheckDriver.h"
#include "platform/clock/ManualClock.h"
#include <gtest/gtest.h>

#include <filesystem>

#include "eating/EatingFixture.h"
#include "menus/RateUsPopup.h"
#include "platform/backends/headless/HeadlessRunner.h"
#include "platform/backends/sqlite/SqlitePreferenceStore.h"

using namespace cr;
using namespace eatingtest;

namespace {

// Boots the eating scene through bootWith, which a test may call again to simulate another app
// start over the same store file. The raw pointers clock and connectivity point into services
// handed over to the engine, so they must not be used after that engine is gone; bootWith sets
// them anew.
class RateUsPopupTest : public EatingFixture {
 protected:
  void SetUp() override {
    EatingFixture::SetUp();
    // The spy stands in for the eating component so that sceneStarts can count the handovers. The
    // second argument is the id that the rate button puts at the end of the store link.
    writeScene("EatingSpy", "com.chillyrolls.game");
    storeFile = content.dir() / "prefs" / "prefs.sqlite";
    std::filesystem::create_directories(storeFile.parent_path());
  }

  // SQLite can keep a write-ahead log and a shared-memory file beside the database. All three go,
  // so no old value survives into the next case; a file that is not there is no error.
  void removeStore() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(storeFile.string() + suffix);
  }
  // EXPECT is used because ASSERT cannot stand in a function that returns a value. After a failed
  // open the caller therefore gets a null store.
  std::unique_ptr<prefs::PreferenceStore> openStore() {
    auto r = prefs::SqlitePreferenceStore::open(storeFile);
    EXPECT_TRUE(r.store) << "the test store opens";
    return std::move(r.store);
  }

  // Boots with the SQLite store (RateUs as given; -1: absent) and the device's reachability.
  void bootWith(net::Reachability reach, int storedRateUs = -1) {
    // The temporary store closes at the end of this statement, before the engine opens its own
    // connection. A stored 0 is written too, which keeps it distinct from an absent key.
    if (storedRateUs >= 0) openStore()->setInt("RateUs", storedRateUs);
    EngineServices s;
    s.prefs = openStore();
    auto conn = std::make_unique<net::FixedConnectivity>(reach);
    connectivity = conn.get();
    s.connectivity = std::move(conn);
    // A fixed start, 480000 hours or 20000 days after the epoch, so that no result depends on the
    // machine's clock.
    auto c = std::make_unique<ManualClock>(std::chrono::system_clock::time_point(std::chrono::hours(480000)));
    clock = c.get();
    s.clock = std::move(c);
    bootScene(0, std::move(s));
    h->engine().setUrlGate(&grownUp);  // about the store link, not the check
  }
  crtest::PassingCheck grownUp;
  ManualClock* clock = nullptr;

  RateUsPopup& popupComponent() { return *rateUs()->getComponent<RateUsPopup>(); }
  // The cast holds only while the scene was written with EatingSpy, as SetUp does; a test that
  // writes another scene must keep that class.
  int sceneStarts() { return static_cast<EatingSpy&>(eating()).sceneStarts; }
  void ask() { popupComponent().checkInternetConnectivity(); }
  // A failed ASSERT here leaves only this helper, not the test, so the test's later checks still
  // run and may fail as well.
  void tapButton(const char* name) {
    SceneObject* b = rateUs()->findChild(name);
    ASSERT_TRUE(b && b->activeInHierarchy()) << name << " is on screen";
    h->tapWorld(b->position());
  }
  // Counts both skip reasons together. Expecting one line in total next to one line of the wanted
  // kind proves that the other reason was not logged. The "check later" line is not included.
  int checkLines() { return engine().log().count("check 1") + engine().log().count("check 2"); }

  std::filesystem::path storeFile;
  net::FixedConnectivity* connectivity = nullptr;
};

}  // namespace

TEST_F(RateUsPopupTest, AskedToAppearShowsOnlyOnlineAndUnratedElseLogsWhyAndContinues) {
  struct Case {
    const char* name;
    net::Reachability reach;
    int stored;        // -1: absent
    const char* line;  // nullptr: shown, no line
  };
  const Case cases[] = {
      {"offline, never rated", net::Reachability::NotReachable, -1, "check 2"},
      {"offline, rated (offline wins)", net::Reachability::NotReachable, 1, "check 2"},
      {"carrier data, rated", net::Reachability::ViaCarrierData, 1, "check 1"},
      {"local network, any non-zero value", net::Reachability::ViaLocalArea, 7, "check 1"},
      {"carrier data, never rated", net::Reachability::ViaCarrierData, -1, nullptr},
      {"local network, 0 stored", net::Reachability::ViaLocalArea, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    removeStore();
    bootWith(c.reach, c.stored);
    ask();
    h->step();
    if (c.line) {
      EXPECT_EQ(engine().log().count(c.line), 1);
      EXPECT_EQ(checkLines(), 1);
      EXPECT_FALSE(rateUs()->activeSelf());
      EXPECT_EQ(sceneStarts(), 1);
    } else {
      EXPECT_EQ(checkLines(), 0);
      EXPECT_TRUE(rateUs()->activeInHierarchy());
      // Ten more seconds show that the open popup neither closes nor continues by itself.
      h->runGameSeconds(10);
      EXPECT_EQ(sceneStarts(), 0) << "the shown popup waits for a button";
      EXPECT_TRUE(rateUs()->activeSelf());
    }
    EXPECT_TRUE(urls->opened().empty());
    h.reset();  // closes the store
    auto store = openStore();
    EXPECT_EQ(store->hasKey("RateUs"), c.stored >= 0) << "asking never writes the rating";
    // The default of -1 is also the table's mark for an absent key, so one comparison covers both
    // kinds of case.
    EXPECT_EQ(store->getInt("RateUs", -1), c.stored);
  }
}

TEST_F(RateUsPopupTest, RateStoresOneOpensTheStorePageClosesAndContinuesOnce_LaterAsksHideItForGood) {
  bootWith(net::Reachability::ViaLocalArea);
  ask();
  h->step();
  tapButton("RateButton");
  EXPECT_EQ(urls->opened(), std::vector<std::string>{"market://details?id=com.chillyrolls.game"});
  EXPECT_FALSE(rateUs()->activeSelf());
  EXPECT_EQ(sceneStarts(), 1);
  EXPECT_EQ(engine().prefs().getInt("RateUs"), 1);

  // Each of these two asks is skipped as already rated, yet still continues the eating step: one
  // start from the button plus two from the skips gives the 3 below, while the store page stays
  // opened once.
  for (auto reach : {net::Reachability::ViaLocalArea, net::Reachability::ViaCarrierData}) {
    connectivity->set(reach);
    ask();
    h->step();
    EXPECT_FALSE(rateUs()->activeSelf());
  }
  EXPECT_EQ(engine().log().count("check 1"), 2);
  EXPECT_EQ(sceneStarts(), 3);
  EXPECT_EQ(urls->opened().size(), 1u);

  h.reset();
  EXPECT_EQ(openStore()->getInt("RateUs"), 1) << "the rating is on disk";
  bootWith(net::Reachability::ViaLocalArea);
  ask();
  EXPECT_EQ(engine().log().count("check 1"), 1) << "and holds in the next run";
  EXPECT_FALSE(rateUs()->activeSelf());
}

// Changed: "Later" postpones the popup for 24 hours (a key of its own).
TEST_F(RateUsPopupTest, LaterClosesContinuesOnceAndPostponesThePopupFor24Hours) {
  bootWith(net::Reachability::ViaLocalArea);
  int starts = 0;
  // The steps add up: the asks come at 0, 23.9 and 24.1 hours. The "Later" press at 0 starts the
  // 24 hours, so only the middle ask falls inside them.
  for (double hoursAfter : {0.0, 23.9, 0.2}) {  // shown; postponed; shown again after 24.1 h
    SCOPED_TRACE(hoursAfter);
    clock->advanceHours(hoursAfter);
    ask();
    h->step();
    const bool shown = hoursAfter != 23.9;
    EXPECT_EQ(rateUs()->activeSelf(), shown);
    if (shown) tapButton("LaterButton");
    EXPECT_FALSE(rateUs()->activeSelf());
    EXPECT_EQ(sceneStarts(), ++starts) << "every way continues once";
  }
  EXPECT_EQ(engine().log().count("check later"), 1);
  EXPECT_TRUE(engine().prefs().hasKey("RateUsLaterAt"));
  // The last "Later" was pressed at 24.1 hours, so the clock now stands at -23.9, before the
  // stored moment. A stored time that lies in the future must not hide the popup.
  clock->advanceHours(-48);  // a clock set back does not postpone it for good
  ask();
  h->step();
  EXPECT_TRUE(rateUs()->activeSelf());
  EXPECT_FALSE(engine().prefs().hasKey("RateUs"));
  EXPECT_TRUE(urls->opened().empty());
  EXPECT_EQ(checkLines(), 0);
}

// The id is percent-encoded: "&" becomes %26, "=" %3D, a space %20 and "#" %23, while letters,
// digits, dots and underscores stay. An empty id still opens the bare prefix and stores the
// rating.
TEST_F(RateUsPopupTest, StoreLinkIsThePrefixAndTheIdWhichCannotAddToTheAddress) {
  struct Case {
    const char* link;
    const char* opened;
  };
  const Case cases[] = {
      {"", "market://details?id="},
      {"com.studio.game_2", "market://details?id=com.studio.game_2"},
      {"com.x&referrer=evil #a", "market://details?id=com.x%26referrer%3Devil%20%23a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    // Replaces the scene from SetUp, so it has to come before bootWith loads it.
    writeScene("EatingSpy", c.link);
    removeStore();
    bootWith(net::Reachability::ViaLocalArea);
    ask();
    h->step();
    tapButton("RateButton");
    EXPECT_EQ(urls->opened(), std::vector<std::string>{c.opened});
    EXPECT_EQ(engine().prefs().getInt("RateUs"), 1);
    EXPECT_EQ(sceneStarts(), 1);
  }
}

// Calls the hook directly, without a button, to show that closing the popup and storing the rating
// are not part of it.
TEST_F(RateUsPopupTest, CompletionHookOnlyContinuesTheEatingStep) {
  bootWith(net::Reachability::ViaLocalArea);
  ask();
  popupComponent().afterRateUs();
  EXPECT_EQ(sceneStarts(), 1);
  EXPECT_TRUE(rateUs()->activeSelf()) << "it does not close the popup";
  EXPECT_FALSE(engine().prefs().hasKey("RateUs"));
}
