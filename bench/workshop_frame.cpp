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
#include <ctime>
#include <stdexcept>
#include <vector>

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
__attribute__((noinline)) void timedFrames(cr::HeadlessRunner& h) { h.step(1); }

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

double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

// A pour as a child makes it: the jars tapped in turn through the real input
// path at `taps` a second (a press on one frame, the release on the next), each
// frame timed alone (CPU of the main thread, the tap's frames included). The
// child's pace pours for 60 s; the stress pace pours until 2,000 sprinkles were
// dropped. Counters: the mean, median, 99th percentile and worst frame (ms).
void BM_Pour(benchmark::State& state) {
  const int taps = static_cast<int>(state.range(0));
  const bool stress = taps >= 30;
  const int every = 60 / taps;
  const char* jars[] = {"JarBears", "JarChocolate", "JarCircleToffes", "JarCircles", "JarJellies", "JarHollow"};
  std::vector<double> frames;
  int dropped = 0, alive = 0;
  for (auto _ : state) {
    auto h = benchscene::bootGame();
    benchscene::playToDecoration(*h);
    cr::Engine& e = h->engine();
    cr::SceneObject* tab = benchscene::objectAt(e, benchscene::kPanel + "TabSprinkles");
    if (!tab) throw std::runtime_error("no sprinkle tab");
    h->tapWorld(tab->position());
    h->step(20);
    std::vector<cr::Vec2> at;
    for (const char* jar : jars) {
      cr::SceneObject* o = benchscene::objectAt(e, benchscene::kPanel + "SprinklesPanel/" + jar);
      if (!o) throw std::runtime_error(std::string("no jar ") + jar);
      at.push_back(h->pixelOf(o->position()));
    }
    frames.clear();
    dropped = 0;
    int tap = 0;
    perfControl("enable\n");
    for (int f = 0; stress ? dropped < 2000 : f < 60 * 60; ++f) {
      const int phase = f % every;
      const int before = phase == 1 ? benchscene::sprinkleBodies(e) : 0;
      if (phase == 0) h->pressAt(at[static_cast<size_t>(tap++ % 6)]);
      if (phase == 1) h->release();
      const double t0 = threadMs();
      timedFrames(*h);
      frames.push_back(threadMs() - t0);
      if (phase == 1) dropped += std::max(0, benchscene::sprinkleBodies(e) - before);
    }
    perfControl("disable\n");
    alive = benchscene::sprinkleBodies(e);
    double sum = 0;
    for (double ms : frames) sum += ms;
    state.SetIterationTime(sum / 1e3);
  }
  double sum = 0;
  for (double ms : frames) sum += ms;
  state.counters["mean_ms"] = sum / static_cast<double>(frames.size());
  state.counters["median_ms"] = percentile(frames, 0.5);
  state.counters["p99_ms"] = percentile(frames, 0.99);
  state.counters["max_ms"] = percentile(frames, 1.0);
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["dropped"] = dropped;
  state.counters["alive"] = alive;
}

BENCHMARK(BM_Pour)->ArgNames({"taps"})->Arg(4)->Arg(30)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(
    benchmark::kMillisecond);

double minOf(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double maxOf(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

BENCHMARK(BM_DecorationFrame)
    ->ArgNames({"sprinkles", "settled"})
    ->Args({100, 0})
    ->Args({500, 0})
    ->Args({2000, 0})
    ->Iterations(PROFILE_FRAMES)
    ->Repetitions(5)
    ->ComputeStatistics("min", minOf)
    ->ComputeStatistics("max", maxOf)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecorationFrame)
    ->ArgNames({"sprinkles", "settled"})
    ->Args({100, 1})
    ->Args({500, 1})
    ->Args({2000, 1})
    ->Iterations(300)
    ->Repetitions(5)
    ->ComputeStatistics("min", minOf)
    ->ComputeStatistics("max", maxOf)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
