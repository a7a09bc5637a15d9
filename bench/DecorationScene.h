// Shared by the benchmarks: the real game headless, played by the autoplay
// child from the order screen up to the workshop's decoration step, and
// sprinkles dropped there by tapping the jars of the sprinkle panel through the
// real input path. Everything here runs outside the timed loops.
#pragma once
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/App.h"
#include "app/Autoplay.h"
#include "game/GameComponents.h"
#include "platform/backends/headless/HeadlessRunner.h"
#include "platform/content/Settings.h"
#include "platform/physics/Rigidbody2D.h"

namespace benchscene {

inline std::filesystem::path contentDir() { return cr::app::defaultContentDir(); }

inline std::unique_ptr<cr::HeadlessRunner> bootGame(uint64_t seed = 1) {
  cr::HeadlessOptions o;
  o.contentDir = contentDir();
  o.seed = seed;
  auto settings = o.contentDir / "settings.json";
  if (std::filesystem::exists(settings)) cr::loadSettingsFile(settings, o.settings);
  return std::make_unique<cr::HeadlessRunner>(o, cr::EngineServices{},
                                              [](cr::ComponentRegistry& r) { cr::registerGameComponents(r); });
}

inline cr::SceneObject* objectAt(cr::Engine& e, const std::string& path) {
  cr::SceneObject* cur = nullptr;
  size_t from = 0;
  while (from <= path.size()) {
    size_t to = path.find('/', from);
    std::string part = path.substr(from, to == std::string::npos ? std::string::npos : to - from);
    cr::SceneObject* next = nullptr;
    if (!cur) {
      for (auto& r : e.roots())
        if (r->name() == part) next = r.get();
    } else {
      next = cur->findChild(part);
    }
    if (!next) return nullptr;
    cur = next;
    if (to == std::string::npos) break;
    from = to + 1;
  }
  return cur;
}

struct ReachedDecoration {};

// Plays one visit from the order screen until the cup phase is over: the
// decoration tabs are on screen.
inline void playToDecoration(cr::HeadlessRunner& h, uint64_t seed = 1) {
  h.engine().loadSceneNow("LevelSelection");
  h.step();
  cr::app::AutoplayPlan plan;
  plan.seed = seed;
  plan.onPhase = [](const cr::app::PhaseTime& t) {
    if (t.phase == "cup") throw ReachedDecoration{};
  };
  try {
    cr::app::AutoplayResult r = cr::app::autoplay(h, plan);
    throw std::runtime_error("the autoplay visit ended before the decoration step: " + r.failure);
  } catch (const ReachedDecoration&) {
  }
}

const std::string kPanel = "DecorationPopup/DecorationCanvas/";

// Sprinkle bodies alive in the scene now.
inline int sprinkleBodies(cr::Engine& e) {
  cr::SceneObject* cup = objectAt(e, "IceCreamCup");
  int n = 0;
  if (cup)
    for (auto& c : cup->children())
      if (c->getComponent<cr::Rigidbody2D>()) ++n;
  return n;
}

// Sprinkle bodies that are simulated now (not asleep).
inline int awakeSprinkles(cr::Engine& e) {
  cr::SceneObject* cup = objectAt(e, "IceCreamCup");
  int n = 0;
  if (cup)
    for (auto& c : cup->children())
      if (auto* rb = c->getComponent<cr::Rigidbody2D>(); rb && !rb->isSleeping()) ++n;
  return n;
}

// Opens the sprinkle panel and taps its jars in turn until `count` copies were
// made (each tap drops one copy of each template of the jar's family).
inline void dropSprinkles(cr::HeadlessRunner& h, int count) {
  cr::Engine& e = h.engine();
  cr::SceneObject* tab = objectAt(e, kPanel + "TabSprinkles");
  if (!tab) throw std::runtime_error("no sprinkle tab");
  h.tapWorld(tab->position());
  h.step(20);
  const char* jars[] = {"JarBears", "JarChocolate", "JarCircleToffes", "JarCircles", "JarJellies", "JarHollow"};
  int made = 0;  // net of the copies that missed the cup and met the ground meanwhile
  for (int i = 0; made < count && i < 4 * count; ++i) {
    cr::SceneObject* jar = objectAt(e, kPanel + "SprinklesPanel/" + jars[i % 6]);
    if (!jar) throw std::runtime_error(std::string("no jar ") + jars[i % 6]);
    int before = sprinkleBodies(e);
    h.tapWorld(jar->position());
    int after = sprinkleBodies(e);
    made += std::max(0, after - before);
  }
}

}  // namespace benchscene
