// One physics step of the workshop's decoration step: the real scene reached by
// the autoplay child, the game's own sprinkle templates dropped into the game's
// cup by tapping the jars (the cup, table and ground colliders as that step has
// them), and only the physics step timed. "falling": the first second after the
// drop; "resting": after five more seconds. Counters: sprinkle bodies alive,
// bodies awake at the end, trigger contacts, and the microseconds of a step
// spent inside the physics library itself (wall time).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "DecorationScene.h"
#include "platform/physics/Physics.h"

namespace {

void BM_PhysicsStep(benchmark::State& state) {
  auto h = benchscene::bootGame();
  benchscene::playToDecoration(*h);
  benchscene::dropSprinkles(*h, static_cast<int>(state.range(0)));
  if (state.range(1)) h->runGameSeconds(5.0);
  cr::Engine& e = h->engine();
  const double library = e.physics().librarySeconds();
  for (auto _ : state) e.physics().simulate(cr::Time::fixedDeltaTime);  // exactly one step
  state.counters["library_us"] = 1e6 * (e.physics().librarySeconds() - library) / static_cast<double>(state.iterations());
  state.counters["sprinkles"] = benchscene::sprinkleBodies(e);
  state.counters["awake"] = benchscene::awakeSprinkles(e);
  state.counters["triggerContacts"] = static_cast<double>(e.physics().triggerContactCount());
}

double minOf(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double maxOf(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// (sprinkles dropped, settled): 50 steps are the first second.
BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"sprinkles", "settled"})
    ->Args({500, 0})
    ->Args({2000, 0})
    ->Iterations(50)
    ->Repetitions(5)
    ->ComputeStatistics("min", minOf)
    ->ComputeStatistics("max", maxOf)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"sprinkles", "settled"})
    ->Args({500, 1})
    ->Args({2000, 1})
    ->Iterations(250)
    ->Repetitions(5)
    ->ComputeStatistics("min", minOf)
    ->ComputeStatistics("max", maxOf)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
