// One engine frame of the workshop's decoration step (no drawing): the real
// scene reached by the autoplay child, with N sprinkle copies dropped by
// tapping the jars. "falling" measures the first second after the drop (the
// copies fall, land, pile up; those that miss the cup meet the ground and go);
// "resting" measures frames after five more seconds. Counters: the sprinkle
// bodies alive at the end, the physics bodies, the sprinkles still awake, and
// the microseconds of a frame spent inside the physics library itself (wall time).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "DecorationScene.h"
#include "platform/physics/Physics.h"

#ifndef PROFILE_FRAMES
#define PROFILE_FRAMES 60
#endif
namespace {

void BM_DecorationFrame(benchmark::State& state) {
  auto h = benchscene::bootGame();
  benchscene::playToDecoration(*h);
  const int n = static_cast<int>(state.range(0));
  benchscene::dropSprinkles(*h, n);
  if (state.range(1)) h->runGameSeconds(5.0);
  const double library = h->engine().physics().librarySeconds();
  for (auto _ : state) h->step(1);
  state.counters["library_us"] =
      1e6 * (h->engine().physics().librarySeconds() - library) / static_cast<double>(state.iterations());
  state.counters["sprinkles"] = benchscene::sprinkleBodies(h->engine());
  state.counters["bodies"] = static_cast<double>(h->engine().physics().bodyCount());
  state.counters["awake"] = benchscene::awakeSprinkles(h->engine());
}

double minOf(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double maxOf(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

BENCHMARK(BM_DecorationFrame)
    ->ArgNames({"sprinkles", "settled"})
    ->Args({100, 0})->Args({500, 0})->Args({2000, 0})
    ->Iterations(PROFILE_FRAMES)->Repetitions(5)
    ->ComputeStatistics("min", minOf)->ComputeStatistics("max", maxOf)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecorationFrame)
    ->ArgNames({"sprinkles", "settled"})
    ->Args({100, 1})->Args({500, 1})->Args({2000, 1})
    ->Iterations(300)->Repetitions(5)
    ->ComputeStatistics("min", minOf)->ComputeStatistics("max", maxOf)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
