// Start-up and scene switches. BM_FirstMenuFrame: a fresh engine with the game
// registered and the offscreen renderer, the main menu loaded and its first
// frame drawn (the process start before it, SDL's video and GL set-up, is in
// the renderer's share). BM_SceneSwitch: one switch to each real scene from the
// one before it in the build order (JSON parse, objects, textures), including
// the frame that runs its starts. BM_WorkshopLoadGrowth: the workshop scene file
// with its root objects repeated 1x, 4x, 16x.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "DecorationScene.h"
#include "platform/backends/sdl/Offscreen.h"

namespace {

double minOf(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double maxOf(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

void BM_FirstMenuFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  for (auto _ : state) {
    auto h = benchscene::bootGame();
    auto r = cr::makeOffscreenRenderer({720, 1080, false, nullptr});
    if (!r) {
      state.SkipWithError("no offscreen renderer");
      return;
    }
    h->engine().attachRenderer(std::move(r));
    h->engine().loadSceneNow(h->engine().buildOrder().front());
    h->step(1);
  }
}
BENCHMARK(BM_FirstMenuFrame)->Iterations(5)->Repetitions(3)
    ->ComputeStatistics("min", minOf)->ComputeStatistics("max", maxOf)->Unit(benchmark::kMillisecond);

void BM_SceneSwitch(benchmark::State& state) {
  auto h = benchscene::bootGame();
  const auto order = h->engine().buildOrder();
  const size_t i = static_cast<size_t>(state.range(0));
  if (i >= order.size()) {
    state.SkipWithError("no such scene");
    return;
  }
  const std::string& from = order[(i + order.size() - 1) % order.size()];
  state.SetLabel(order[i]);
  for (auto _ : state) {
    state.PauseTiming();
    h->engine().loadSceneNow(from);
    h->step(1);
    state.ResumeTiming();
    h->engine().loadSceneNow(order[i]);
    h->step(1);
  }
}
BENCHMARK(BM_SceneSwitch)->DenseRange(0, 3)->Iterations(10)->Repetitions(3)
    ->ComputeStatistics("min", minOf)->ComputeStatistics("max", maxOf)->Unit(benchmark::kMillisecond);

void BM_WorkshopLoadGrowth(benchmark::State& state) {
  const int times = static_cast<int>(state.range(0));
  auto src = benchscene::contentDir() / "scenes" / "IceCreamMaking.json";
  nlohmann::json scene = nlohmann::json::parse(std::ifstream(src), nullptr, true, true);
  nlohmann::json grown = scene;
  auto& objs = grown["objects"];
  const nlohmann::json once = scene["objects"];
  for (int k = 1; k < times; ++k)
    for (auto o : once) {
      // Extra copies draw and simulate like the first, but nothing finds them by name.
      o["name"] = o["name"].get<std::string>() + "_" + std::to_string(k);
      objs.push_back(o);
    }
  auto file = std::filesystem::temp_directory_path() / ("chilly_bench_workshop_x" + std::to_string(times) + ".json");
  std::ofstream(file) << grown.dump();
  auto h = benchscene::bootGame();
  size_t objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    h->engine().loadSceneNow("LevelSelection");
    h->step(1);
    state.ResumeTiming();
    h->engine().loadSceneFileNow(file);
    state.PauseTiming();
    objects = 0;
    h->engine().forEachActive([&](cr::SceneObject&) { ++objects; return true; });
    state.ResumeTiming();
  }
  state.counters["activeObjects"] = static_cast<double>(objects);
  std::filesystem::remove(file);
}
BENCHMARK(BM_WorkshopLoadGrowth)->Arg(1)->Arg(4)->Arg(16)->Iterations(5)->Repetitions(3)
    ->ComputeStatistics("min", minOf)->ComputeStatistics("max", maxOf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
