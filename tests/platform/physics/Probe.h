// A test component that writes every pointer and trigger call it gets into a
// shared journal ("label.enter(Other)", "label.drag", ...), and can run a test's
// action from inside a call. Scenes name it "Probe" with a "label" field.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "support/Fixture.h"

namespace crtest {

inline std::vector<std::string>& probeJournal() {
  static std::vector<std::string> j;
  return j;
}

class Probe : public cr::Component {
 public:
  std::string label;
  // Runs after the call is written down: (this probe, "enter" / "drag" / ..., other collider or null).
  std::function<void(Probe&, const std::string&, cr::Collider*)> action;

  void onPointerDown() override { note("down", nullptr); }
  void onPointerDrag() override { note("drag", nullptr); }
  void onPointerUp() override { note("up", nullptr); }
  void onTriggerEnter(cr::Collider& o) override { note("enter", &o); }
  void onTriggerStay(cr::Collider& o) override { note("stay", &o); }
  void onTriggerExit(cr::Collider& o) override { note("exit", &o); }

  static void describe(cr::Schema<Probe>& s) { s.field("label", &Probe::label); }

 private:
  void note(const std::string& what, cr::Collider* other) {
    probeJournal().push_back(label + "." + what + (other ? "(" + other->object().name() + ")" : ""));
    if (action) action(*this, what, other);
  }
};

// Journal lines that start with a prefix ("a." for probe a).
inline std::vector<std::string> linesOf(const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& l : probeJournal())
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

inline int countOf(const std::string& line) {
  int n = 0;
  for (auto& l : probeJournal()) n += l == line;
  return n;
}

// Boots headless on a fixture scene with the probe registered; the journal starts empty.
inline std::unique_ptr<cr::HeadlessRunner> bootScene(const TempContent& c, const std::string& sceneJson) {
  c.write("scenes/S.json", sceneJson);
  auto h = boot(c.dir());
  h->engine().registry().add<Probe>("Probe");
  h->engine().loadSceneNow("S");
  probeJournal().clear();
  return h;
}

// Steps frames until this many more physics steps have run.
inline void runPhysicsSteps(cr::HeadlessRunner& h, int steps) {
  int target = h.engine().physics().stepsRun() + steps;
  while (h.engine().physics().stepsRun() < target) h.step();
}

}  // namespace crtest
