// One frame of the engine loop with many active objects, each running a tween.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/backends/headless/HeadlessRunner.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"

// The objects, their components and their tweens are all made before the timed loop, so only
// stepping the engine is measured.
static void BM_FrameWithTweens(benchmark::State& state) {
  cr::HeadlessOptions o;
  o.contentDir = std::filesystem::temp_directory_path();
  cr::HeadlessRunner h(o);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    cr::SceneObject* obj = h.engine().createObject("obj" + std::to_string(i));
    obj->addComponent<cr::SpriteRenderer>();
    // Rows of ten: object 57 starts at x 7, y 5, and its tween targets x 8.
    obj->setPosition({static_cast<float>(i % 10), static_cast<float>(i / 10), 0});
    cr::tween::moveX(*obj, obj->position().x + 1, 1.5f).loops(-1);
  }
  // Two untimed frames keep first-frame work on the new objects out of the figures.
  h.step(2);
  for (auto _ : state) h.step(1);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
