// Small components that record what the engine calls on them.
#pragma once
#include <string>
#include <vector>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Persistent.h"

namespace crtest {

// The static inside an inline function is one list for all test files and engines in the process,
// and it grows until a test clears it.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class Recorder : public cr::Component {
 public:
  std::string label = "r";
  // Counts every update, unlike the journal. It is not described below, so content cannot set it,
  // and the same goes for clicks and lastArg.
  int updates = 0;
  cr::Ref<cr::SceneObject> other;
  cr::Ref<Recorder> buddy;
  std::vector<cr::Ref<cr::SceneObject>> list;
  float speed = 0;
  cr::Color tint;
  cr::Vec3 where;
  bool flag = false;
  int clicks = 0;
  int lastArg = 0;

  void awake() override { journal().push_back(label + ".awake"); }
  void onEnable() override { journal().push_back(label + ".enable"); }
  void start() override { journal().push_back(label + ".start"); }
  void update() override {
    // The old value is tested, so only the first update is written: three frames leave updates at
    // 3 with one entry.
    if (updates++ == 0) journal().push_back(label + ".update");
  }
  void onDisable() override { journal().push_back(label + ".disable"); }
  void onDestroy() override { journal().push_back(label + ".destroy"); }
  void Click() { ++clicks; }
  void Pick(int n) { lastArg = n; }

  // These names are what scenes and settings may use, and others are refused as unknown fields.
  // Hooks are the methods that onClick entries can call.
  static void describe(cr::Schema<Recorder>& s) {
    s.field("label", &Recorder::label);
    s.field("other", &Recorder::other);
    s.field("buddy", &Recorder::buddy);
    s.field("list", &Recorder::list);
    s.field("speed", &Recorder::speed, cr::Range::between(-1000, 1000));
    s.field("tint", &Recorder::tint);
    s.field("where", &Recorder::where, cr::Range::coordinate());
    s.field("flag", &Recorder::flag);
    s.hook("Click", &Recorder::Click);
    s.hook("Pick", &Recorder::Pick);
  }
};

// The usual persistent singleton: the first one wins, later copies remove themselves.
class Keeper : public cr::Component {
 public:
  void awake() override { cr::keepFirstInstance(*this); }
};

class Clicker : public cr::Component {
 public:
  // Filled from the scene's list and run by calling invoke.
  cr::Callbacks onClick;
  static void describe(cr::Schema<Clicker>& s) { s.field("onClick", &Clicker::onClick); }
};

// The strings are the "type" values in scene files. Each engine has its own registry, so this is
// needed once per engine.
inline void registerTestComponents(cr::ComponentRegistry& r) {
  r.add<Recorder>("Recorder");
  r.add<Keeper>("Keeper");
  r.add<Clicker>("Clicker");
}

}  // namespace crtest
