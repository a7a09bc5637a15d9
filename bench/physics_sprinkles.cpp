// One physics step with a cupful of sprinkles: dynamic circle bodies falling
// into and piling up in a box of solid walls, with a ground trigger below and a
// trigger over the cup (so trigger pairs are tested every step).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/backends/headless/HeadlessRunner.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody2D.h"

namespace {

cr::SceneObject* wall(cr::Engine& e, const char* name, cr::Vec3 at, cr::Vec2 size, bool trigger = false) {
  cr::SceneObject* o = e.createObject(name);
  o->setPosition(at);
  auto* b = o->addComponent<cr::BoxCollider2D>();
  b->size = size;
  b->isTrigger = trigger;
  return o;
}

void BM_PhysicsStepWithSprinkles(benchmark::State& state) {
  cr::HeadlessOptions o;
  o.contentDir = std::filesystem::temp_directory_path();
  cr::HeadlessRunner h(o);
  cr::Engine& e = h.engine();
  wall(e, "Floor", {0, -3, 0}, {6, 0.5f});
  wall(e, "Left", {-3, 0, 0}, {0.5f, 6});
  wall(e, "Right", {3, 0, 0}, {0.5f, 6});
  wall(e, "Ground", {0, -6, 0}, {20, 1}, true);
  wall(e, "CupTrigger", {0, -1, 0}, {5, 3}, true);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    cr::SceneObject* s = e.createObject("Sprinkle");
    s->setPosition({-2.5f + 0.2f * static_cast<float>(i % 25), 0.2f * static_cast<float>(i / 25), 0});
    s->addComponent<cr::CircleCollider2D>()->radius = 0.08f;
    s->addComponent<cr::Rigidbody2D>()->gravityScale = 0.6f + 0.4f * static_cast<float>(i % 5) / 4;
  }
  // Let them fall and pile up first: the measured steps are the resting cupful.
  h.runGameSeconds(static_cast<double>(state.range(1)));
  for (auto _ : state) e.physics().simulate(cr::Time::fixedDeltaTime);  // exactly one step
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["bodies"] = static_cast<double>(e.physics().bodyCount());
  state.counters["triggerContacts"] = static_cast<double>(e.physics().triggerContactCount());
}
// (sprinkles, seconds of falling before measuring): mid-fall and settled.
BENCHMARK(BM_PhysicsStepWithSprinkles)->Args({500, 0})->Args({500, 5})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
