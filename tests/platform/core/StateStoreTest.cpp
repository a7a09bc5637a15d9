// The engine's store of the game's state: one object per type, made on first
// use, destroyed newest first; a new engine has none, and an engine's state
// outlives its scene objects and goes before its services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/StateStore.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/Fixture.h"

using namespace cr;

namespace {

std::vector<std::string>& gone() {
  static std::vector<std::string> g;
  return g;
}

struct Counts {
  int visits = 0;
  std::string last;
};
struct Later {
  ~Later() { gone().push_back("later"); }
  int n = 0;
};
// Made with a Later of its own store, asked for while it is being made.
struct Earlier {
  explicit Earlier(StateStore* s = nullptr) : store(s) {}
  ~Earlier() {
    gone().push_back("earlier");
    if (store) store->get<Later>().n = 7;  // a destructor's late ask is destroyed too
  }
  StateStore* store;
};

TEST(StateStore, MakesEachTypeOnceOnFirstAskAndDestroysTheNewestFirst) {
  gone().clear();
  StateStore s;
  EXPECT_EQ(s.find<Counts>(), nullptr);
  Counts& c = s.get<Counts>();
  EXPECT_EQ(c.visits, 0) << "value-initialised";
  c.visits = 3;
  EXPECT_EQ(&s.get<Counts>(), &c);
  EXPECT_EQ(s.find<Counts>(), &c);
  EXPECT_EQ(s.find<Later>(), nullptr) << "another type has its own slot";
  s.get<Earlier>().store = &s;
  s.get<Later>().n = 1;
  EXPECT_EQ(s.size(), 3u);
  s.clear();
  EXPECT_EQ(gone(), (std::vector<std::string>{"later", "earlier", "later"}));
  EXPECT_EQ(s.size(), 0u);
  EXPECT_EQ(s.find<Counts>(), nullptr);
  EXPECT_EQ(s.get<Counts>().visits, 0) << "made again from scratch";
}

// Reads the engine's state as its object is destroyed.
class StateReader : public Component {
 public:
  std::string* seen = nullptr;
  void onDestroy() override {
    const Counts* c = engine().state().find<Counts>();
    *seen = c ? c->last : "(no state)";
  }
};

// Uses a service as the state is destroyed: under AddressSanitizer this fails
// if the services went first.
struct UsesPrefs {
  prefs::PreferenceStore* prefs = nullptr;
  bool* destroyed = nullptr;
  ~UsesPrefs() {
    if (prefs) prefs->setInt("StateStoreTest", 1);
    if (destroyed) *destroyed = true;
  }
};

TEST(StateStore, AnEngineStartsWithNoneAndDestroysItAfterItsSceneAndBeforeItsServices) {
  crtest::TempContent content;
  std::string seen;
  bool destroyed = false;
  {
    auto first = crtest::boot(content.dir());
    Engine& e = first->engine();
    e.state().get<Counts>().last = "from the first run";
    e.createObject("Reader")->addComponent<StateReader>()->seen = &seen;
    UsesPrefs& u = e.state().get<UsesPrefs>();
    u.prefs = &e.prefs();
    u.destroyed = &destroyed;

    auto second = crtest::boot(content.dir());
    EXPECT_EQ(second->engine().state().find<Counts>(), nullptr) << "a new engine starts clean";
    EXPECT_EQ(second->engine().state().size(), 0u);
  }
  EXPECT_EQ(seen, "from the first run") << "the scene goes before the state";
  EXPECT_TRUE(destroyed);
}

}  // namespace
