// Plays the real "IceCreamMaking" scene headless through the real input path:
// pointer presses, drags and taps at screen positions (converted from world
// points through the main camera), on the fixed 1/60 s frame clock. Each step of
// the workshop has a helper that does what a child would do and waits until the
// game has answered, failing the test when it does not.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "machine/IceCreamMaking.h"
#include "machine/MakingMachineCollision.h"
#include "order/LevelSelection.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"
#include "process/IceCreamMakingProcess.h"
#include "shell/MakingItemsDrag.h"
#include "shell/RollsDrag.h"
#include "shell/ShellComponents.h"
#include "shell/SpoonDrag.h"
#include "support/Fixture.h"
#include "order/OrderState.h"

namespace workshoptest {

using namespace cr;

// Frames in a game second at the fixed step.
inline constexpr int kFps = 60;

// Any object by its path from the scene root ("A/B/C"), active or not.
inline SceneObject* objectAt(Engine& e, const std::string& path) {
  std::stringstream ss(path);
  std::string part;
  SceneObject* cur = nullptr;
  while (std::getline(ss, part, '/')) {
    SceneObject* next = nullptr;
    if (!cur) {
      for (auto& r : e.roots())
        if (r->name() == part) {
          next = r.get();
          break;
        }
    } else {
      next = cur->findChild(part);
    }
    if (!next) return nullptr;
    cur = next;
  }
  return cur;
}

class Workshop {
 public:
  explicit Workshop(const std::string& flavour = "", uint64_t seed = 1) {
    run_ = crtest::boot(crtest::contentDir(), {}, seed);
    run_->engine().state().get<OrderState>().flavourSelected = flavour;
    run_->engine().loadSceneNow("IceCreamMaking");
    run_->step();
  }
  ~Workshop() { run_.reset(); }

  HeadlessRunner& run() { return *run_; }
  Engine& engine() { return run_->engine(); }
  Log& log() { return run_->log(); }
  Audio& audio() { return engine().audio(); }

  SceneObject& at(const std::string& path) {
    SceneObject* o = objectAt(engine(), path);
    EXPECT_NE(o, nullptr) << "no object " << path;
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  SceneObject& mp(const std::string& path) { return at("MakingProcessPopup/" + path); }
  SpriteRenderer& sprite(const std::string& path) { return *at(path).getComponent<SpriteRenderer>(); }
  IceCreamMaking& machine() { return *at("GameController").getComponent<IceCreamMaking>(); }
  IceCreamMakingProcess& process() { return *at("GameController").getComponent<IceCreamMakingProcess>(); }
  MakingMachineCollision& machineTrigger() { return *mp("Machine").getComponent<MakingMachineCollision>(); }
  Collider* collider(SceneObject& o) { return o.getComponent<Collider>(); }
  bool colliderOn(SceneObject& o) {
    Collider* c = collider(o);
    return c && c->enabled();
  }

  // Praises so far: plays of the voices "A1" to "A13" (each jingle follows its voice).
  static bool isPraiseVoice(const std::string& name) {
    return name.size() > 1 && name[0] == 'A' && name.find_first_not_of("0123456789", 1) == std::string::npos;
  }
  int praises() {
    int n = 0;
    for (int k = 1; k <= 13; ++k) n += audio().playCount("A" + std::to_string(k));
    return n;
  }
  // The game time of the last praise voice's start, or -1.
  double lastPraise() {
    const auto& ev = audio().events();
    for (auto it = ev.rbegin(); it != ev.rend(); ++it)
      if (it->kind == SoundEvent::Play && isPraiseVoice(it->object)) return it->time;
    return -1;
  }
  // The game time of the sound's last event of this kind, or -1.
  double lastEvent(SoundEvent::Kind kind, const std::string& sound) {
    const auto& ev = audio().events();
    for (auto it = ev.rbegin(); it != ev.rend(); ++it)
      if (it->kind == kind && it->object == sound) return it->time;
    return -1;
  }

  void frames(int n) { run_->step(n); }
  void seconds(double s) { run_->runGameSeconds(s); }
  double now() { return engine().time().time; }
  // Steps until cond holds; fails the test (with `what`) after `maxSeconds`.
  bool until(const std::function<bool()>& cond, double maxSeconds, const std::string& what) {
    bool ok = run_->runUntil(cond, static_cast<int>(maxSeconds * kFps) + 1);
    EXPECT_TRUE(ok) << "timed out waiting for: " << what;
    return ok;
  }

  // Pointer at world points.
  void tap(Vec3 world) { run_->tapWorld(world); }
  void press(Vec3 world) {
    run_->pressWorld(world);
    frames(1);
  }
  void release() {
    run_->release();
    frames(1);
  }
  // Moves the held pointer to `to` in `steps` frames, one move a frame.
  void dragTo(Vec3 from, Vec3 to, int steps = 20) {
    for (int i = 1; i <= steps; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(steps);
      run_->moveWorld(lerp(from, to, t));
      frames(1);
    }
  }
  // Press at `grip`, drag by (to - from) so that the point `from` of the piece
  // comes to `to`, hold until `taken` holds, then release.
  bool dragPiece(Vec3 grip, Vec3 from, Vec3 to, const std::function<bool()>& taken, const std::string& what) {
    press(grip);
    Vec3 end = grip + (to - from);
    dragTo(grip, end);
    bool ok = until(taken, 1.0, what);
    release();
    return ok;
  }
  // The world point of a UI element's centre.
  Vec3 uiPoint(const std::string& path) { return at(path).position(); }
  void tapUi(const std::string& path) { tap(uiPoint(path)); }

  // --- the workshop's steps, in order -------------------------------------------------
  static constexpr Vec3 kButton{1.57f, -2.63f, 0};
  static constexpr Vec3 kPan{0.2f, 0.4f, 0};

  void switchOn() { tap(kButton); }
  SceneObject* offered() {
    auto& list = machine().makingIngredients;
    return list.empty() ? nullptr : list.front().get();
  }
  bool waitForOffer() {
    return until([&] { return offered() && colliderOn(*offered()); }, 12, "an ingredient on offer");
  }
  // Drags the ingredient on offer onto the machine's pan and waits until it is put away.
  void pourOffered() {
    SceneObject* ing = offered();
    ASSERT_NE(ing, nullptr);
    Ref<SceneObject> ref(ing);
    Vec3 p = ing->position();
    dragPiece(
        p, p, kPan, [&] { return !ref->getComponent<MakingItemsDrag>(); }, "the machine takes " + ing->name());
  }
  void pourAll() {
    while (offered()) {
      if (!waitForOffer()) return;
      size_t left = machine().makingIngredients.size();
      pourOffered();
      until([&] { return machine().makingIngredients.size() < left; }, 8, "the ingredient put away");
    }
  }
  void machineStep() {
    switchOn();
    pourAll();
  }

  // Holds the spoon still on the plate until the mixing ends.
  void mix() {
    SceneObject& spoon = mp("Spoon");
    until([&] { return colliderOn(spoon); }, 6, "the spoon arrived");
    press(spoon.position() + Vec3{0, -0.8f, 0});
    until([&] { return !spoon.getComponent<SpoonDrag>(); }, 10, "the mixing done");
    release();
  }

  // Chooses a topping and taps the next button.
  void topping(const std::string& name = "caramel") {
    until(
        [&] {
          return std::abs(mp("ProcessCanvas/ToppingBar").position().y - IceCreamMakingProcess::kToppingBarUpY) < 1e-4f;
        },
        5, "the topping bar up");
    tapUi("MakingProcessPopup/ProcessCanvas/ToppingBar/Topping_" + name);
    tapUi("MakingProcessPopup/ProcessCanvas/NextButton");
  }

  // Drags the scraper's blade onto each cutting in turn.
  void scrapeAll() {
    SceneObject& scraper = mp("Scraper");
    auto& cuttings = process().cuttings;
    until([&] { return colliderOn(scraper); }, 5, "the scraper offered");
    while (!cuttings.empty()) {
      until([&] { return colliderOn(scraper) && scraper.getComponent<SpoonDrag>(); }, 5, "the scraper ready");
      Ref<SceneObject> cut = cuttings.front();
      size_t left = cuttings.size();
      Vec3 blade = at("MakingProcessPopup/Scraper/RollsColider").position();
      Vec3 grip = scraper.position() + Vec3{0, -1.2f, 0};
      dragPiece(
          grip, blade, cut->position(), [&] { return cuttings.size() < left; }, "a cut");
      int formed = process().rollsFormed;
      until([&] { return process().rollsFormed > formed; }, 3, "a roll formed");
    }
  }

  // Drags each plate roll into the cup.
  void rollsIntoCup() {
    SceneObject& cup = at("IceCreamCup");
    auto& rolls = process().horizontalRolls;
    while (!rolls.empty()) {
      until([&] { return !rolls.empty() && colliderOn(*rolls.front()) && colliderOn(cup); }, 6, "a roll on offer");
      size_t left = rolls.size();
      Ref<SceneObject> roll = rolls.front();
      Vec3 p = roll->position();
      dragPiece(
          p, p, cup.position(), [&] { return !roll->getComponent<RollsDrag>(); }, "the cup takes a roll");
      until([&] { return rolls.size() < left; }, 3, "the roll landed");
    }
  }

  void decorate() {
    const std::string dc = "DecorationPopup/DecorationCanvas/";
    tapUi(dc + "TabCups");
    tapUi(dc + "CupsPanel/Cup2");
    tapUi(dc + "TabSticks");
    tapUi(dc + "SticksPanel/Stick3");
    tapUi(dc + "TabSprinkles");
    tapUi(dc + "SprinklesPanel/JarBears");
  }
  void tapToEat() { tapUi("DecorationPopup/DecorationCanvas/TapToEatButton"); }

 private:
  std::unique_ptr<HeadlessRunner> run_;
};

}  // namespace workshoptest
