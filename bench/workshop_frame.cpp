// One engine frame of the workshop's decoration step (no drawing): the real
// scene reached by the autoplay child, with N sprinkle copies dropped by
// tapping the jars. "falling" measures the first second after the drop (the
// copies fall, land, pile up; those that miss the cup meet the ground and go);
// "resting" measures frames after five more seconds. Counters: the sprinkle
// bodies alive at the end, the physics bodies, the sprinkles still awake, and
// the microseconds of a frame spent inside the physics library itself (wall time).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "DecorationScene.h"
#include "platform/physics/Physics.h"

#ifndef PROFILE_FRAMES
#define PROFILE_FRAMES 60
#endif
namespace {

// Profiling only the timed frames: with CHILLY_PERF_CTL and CHILLY_PERF_ACK
// naming the fifos of `perf record -D -1 --control fifo:CTL,ACK`, the frames
// are bracketed by "enable" and "disable"; callgrind can toggle on timedFrames.
void perfControl(const char* command) {
  const char* ctl = std::getenv("CHILLY_PERF_CTL");
  const char* ack = std::getenv("CHILLY_PERF_ACK");
  if (!ctl || !ack) return;
  if (int fd = open(ctl, O_WRONLY); fd >= 0) {
    if (write(fd, command, std::strlen(command)) < 0) {
    }
    close(fd);
  }
  if (int fd = open(ack, O_RDONLY); fd >= 0) {
    char reply[8];
    if (read(fd, reply, sizeof reply) < 0) {
    }
    close(fd);
  }
}

__attribute__((noinline)) void timedFrames(cr::HeadlessRunner& h, benchmark::State& state) {
  for (auto _ : state) h.step(1);
}

void BM_DecorationFrame(benchmark::State& state) {
  auto h = benchscene::bootGame();
  benchscene::playToDecoration(*h);
  const int n = static_cast<int>(state.range(0));
  benchscene::dropSprinkles(*h, n);
  if (state.range(1)) h->runGameSeconds(5.0);
  const double library = h->engine().physics().librarySeconds();
  perfControl("enable\n");
  timedFrames(*h, state);
  perfControl("disable\n");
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
