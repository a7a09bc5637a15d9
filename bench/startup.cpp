// Start-up parts and scene switches. BM_FirstMenuFrame: a fresh engine with the
// game registered and the offscreen renderer, the main menu loaded and its first
// frame drawn, inside one process (the whole start, as a process with content
// validation and the sound device, is timed by bench/run). BM_SceneSwitch: each
// real scene reached the game's way with drawing and sound, cold and warm.
// BM_WorkshopLoadGrowth: the workshop scene file with its root objects repeated
// 1x, 4x, 16x.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "DecorationScene.h"
#include "platform/backends/sdl/SdlMixerAudioDevice.h"
#include "platform/backends/simulated/SimulatedPrimaryAdSdk.h"
#include "platform/backends/simulated/SimulatedSecondAdSdk.h"
#include "shell/ShellState.h"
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
BENCHMARK(BM_FirstMenuFrame)
    ->Iterations(5)
    ->Repetitions(3)
    ->ComputeStatistics("min", minOf)
    ->ComputeStatistics("max", maxOf)
    ->Unit(benchmark::kMillisecond);

// A switch as the player meets it: the real game with the offscreen GL renderer
// and the SDL_mixer sound device (SDL's dummy audio driver), each switch made
// the game's way. The three playing scenes are reached through the loading
// scene's hand-over (its bar fills for 4 s, then it loads the target at the end
// of a frame; see stepPaced); the loading scene is reached from the order
// screen. Timed, each
// alone: the frame that loads the scene and the next one (its starts and first
// drawing, where art is decoded and uploaded); the figure is the slower of the
// two. Cold: the first visit of the scene in the process; warm: the same
// switch made again after a visit elsewhere. The ad networks fill nothing, so
// no ad card holds a switch up.
struct Drawn {
  std::unique_ptr<cr::HeadlessRunner> h;
};

Drawn bootDrawn() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  cr::HeadlessOptions o;
  o.contentDir = benchscene::contentDir();
  auto settings = o.contentDir / "settings.json";
  if (std::filesystem::exists(settings)) cr::loadSettingsFile(settings, o.settings);
  cr::EngineServices services;
  services.audio = cr::openAudioDevice({}, "dummy");
  // No ad fills: a full-screen card would hold the game (time scale 0) until a tap.
  cr::adsdk::SimulatedPrimarySettings primary;
  primary.defaults = cr::adsdk::SimulatedPrimaryBehaviour::noFill();
  cr::adsdk::SimulatedSecondSettings second;
  second.defaults = cr::adsdk::SimulatedSecondBehaviour::noFill();
  services.primaryAds = std::make_unique<cr::adsdk::SimulatedPrimaryAdSdk>(primary);
  services.secondAds = std::make_unique<cr::adsdk::SimulatedSecondAdSdk>(second);
  Drawn d;
  d.h = std::make_unique<cr::HeadlessRunner>(o, std::move(services),
                                             [](cr::ComponentRegistry& r) { cr::registerGameComponents(r); });
  auto r = cr::makeOffscreenRenderer({720, 1080, false, nullptr});
  if (r) d.h->engine().attachRenderer(std::move(r));
  // As the game starts: every hand-over passes through the loading scene, which is kept prepared.
  d.h->engine().prepareScene("LoadingScene");
  return d;
}

// Frames as the window runs them while decoding ahead has work out: each takes
// at least a 60th of a second of wall time, so the workers get the time a
// player's loading bar gives them (unpaced, the bar's 4 s pass here in 25-130
// ms). Once nothing is left to prepare, frames run unpaced: the switch meets
// the same state and the benchmark stays short.
void stepPaced(cr::HeadlessRunner& h, int frames = 1) {
  for (int i = 0; i < frames; ++i) {
    auto due = std::chrono::steady_clock::now() + std::chrono::microseconds(16667);
    h.step(1);
    if (h.engine().preparingAhead()) std::this_thread::sleep_until(due);
  }
}

// Starts the switch to `target` and returns the slower of the frame that loads
// it and the frame after, in seconds (negative when it never came).
double timedSwitch(cr::HeadlessRunner& h, const std::string& target) {
  cr::Engine& e = h.engine();
  if (target == "LoadingScene") {
    e.loadSceneNow("LevelSelection");
    stepPaced(h, 2);
    e.state().get<cr::ShellState>().nextLevelToLoad = "LevelSelection";
    e.loadScene("LoadingScene");
  } else {
    e.state().get<cr::ShellState>().nextLevelToLoad = target;
    e.loadSceneNow("LoadingScene");
    stepPaced(h);
  }
  using clock = std::chrono::steady_clock;
  for (int i = 0; i < 60 * 6; ++i) {
    auto t0 = clock::now();
    h.step(1);
    auto t1 = clock::now();
    if (e.activeScene() != target) {
      if (e.preparingAhead()) std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
      continue;
    }
    h.step(1);
    auto t2 = clock::now();
    return std::max(std::chrono::duration<double>(t1 - t0).count(), std::chrono::duration<double>(t2 - t1).count());
  }
  return -1;
}

const char* const kScenes[] = {"MainMenu", "LevelSelection", "IceCreamMaking", "LoadingScene"};

void BM_SceneSwitch(benchmark::State& state) {
  const std::string target = kScenes[state.range(0)];
  const bool warm = state.range(1) != 0;
  state.SetLabel(target + (warm ? " warm" : " cold"));
  for (auto _ : state) {
    Drawn d = bootDrawn();
    if (!d.h->engine().renderer()) {
      state.SkipWithError("no offscreen renderer");
      return;
    }
    if (warm) {
      // A visit first, then elsewhere (the loading scene's hand-over to another scene).
      if (timedSwitch(*d.h, target) < 0) break;
      d.h->runGameSeconds(1.0);
      timedSwitch(*d.h, target == "MainMenu" ? "LevelSelection" : "MainMenu");
      d.h->runGameSeconds(1.0);
    }
    double s = timedSwitch(*d.h, target);
    if (s < 0) {
      state.SkipWithError("the switch never came");
      return;
    }
    state.SetIterationTime(s);
  }
}
BENCHMARK(BM_SceneSwitch)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->ComputeStatistics("min", minOf)
    ->ComputeStatistics("max", maxOf)
    ->Unit(benchmark::kMillisecond);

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
    h->engine().forEachActive([&](cr::SceneObject&) {
      ++objects;
      return true;
    });
    state.ResumeTiming();
  }
  state.counters["activeObjects"] = static_cast<double>(objects);
  std::filesystem::remove(file);
}
BENCHMARK(BM_WorkshopLoadGrowth)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Iterations(5)
    ->Repetitions(3)
    ->ComputeStatistics("min", minOf)
    ->ComputeStatistics("max", maxOf)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
