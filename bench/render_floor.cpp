// The workshop's decoration frame (sprinkles dropped by jar taps and resting in
// the cup) drawn offscreen at 720 x 1080 two ways, on the same SDL renderer and
// the same textures:
//   BM_Ours  our renderer draws the scene: draw list, sorting, mask runs,
//            batched geometry, GUI and ad overlay;
//   BM_Bare  the floor: the SDL work that frame made, recorded once, replayed
//            as a bare program would draw it, one SDL_SetTextureColorMod /
//            SDL_SetTextureAlphaMod / SDL_RenderCopyExF per sprite (source
//            rectangle, destination, angle, flip), with the same targets,
//            clips and mask blends.
// BM_Alternating draws the two in turn, frame by frame, for a ratio that load
// bursts on a shared machine move less. Every frame ends by reading one pixel
// of the view back, which waits for the GL driver to finish it; neither side
// presents. Before timing, the two pictures are compared and the sprite counts
// must match. The run ends with the ratios of the medians (ours / bare): of the
// repetitions, and of the frames drawn in turn.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DecorationScene.h"
#include "platform/backends/sdl/DrawReplay.h"
#include "platform/backends/sdl/Offscreen.h"
#include "platform/backends/sdl/SdlRenderer.h"

namespace {

struct Frame {
  std::unique_ptr<cr::HeadlessRunner> game;
  cr::SdlRenderer* ours = nullptr;
  std::vector<cr::DrawRecord> records;
  std::unique_ptr<cr::DrawReplay> bare;
  SDL_Texture* view = nullptr;
  size_t quads = 0, batches = 0;
  int sprinkles = 0;
  double differing = 0;  // share of pixels where the two pictures differ by more than 16 in a channel
  int maxDiff = 0;
  std::string error;
};

// Waits for the GPU to finish the frame drawn into `view`.
void finish(SDL_Renderer* sdl, SDL_Texture* view) {
  SDL_SetRenderTarget(sdl, view);
  SDL_Rect one{0, 0, 1, 1};
  Uint32 px = 0;
  SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_ABGR8888, &px, 4);
  SDL_SetRenderTarget(sdl, nullptr);
  benchmark::DoNotOptimize(px);
}

size_t countQuads(const std::vector<cr::DrawRecord>& records) {
  return static_cast<size_t>(
      std::count_if(records.begin(), records.end(), [](const cr::DrawRecord& r) { return r.kind == cr::DrawRecord::Quad; }));
}

Frame& frame() {
  static Frame f = [] {
    Frame f;
    f.game = benchscene::bootGame();
    benchscene::playToDecoration(*f.game);
    benchscene::dropSprinkles(*f.game, 500);
    f.game->runGameSeconds(5.0);
    f.sprinkles = benchscene::sprinkleBodies(f.game->engine());

    cr::Engine& e = f.game->engine();
    auto r = cr::makeOffscreenRenderer({e.screenWidth(), e.screenHeight(), false, &f.game->log()}, &f.error);
    if (!r) return f;
    f.ours = dynamic_cast<cr::SdlRenderer*>(r.get());
    e.attachRenderer(std::move(r));
    f.game->step(3);  // textures uploaded, text lines laid out

    f.ours->recordDraws(&f.records);
    f.ours->render(e);
    f.ours->recordDraws(nullptr);
    f.quads = countQuads(f.records);
    f.batches = f.ours->batches();  // geometry calls: texture switches and splits by state
    for (const cr::DrawRecord& rec : f.records)
      if (rec.kind == cr::DrawRecord::Target && rec.texture) {
        f.view = rec.texture;
        break;
      }
    f.bare = std::make_unique<cr::DrawReplay>(f.records);

    cr::Texture ours, bare, again;
    f.ours->readPixels(ours);
    size_t copies = f.bare->run(f.ours->sdl());
    f.ours->readPixels(bare);
    f.ours->render(e);
    f.ours->readPixels(again);
    if (copies != f.quads)
      f.error = "the bare side drew " + std::to_string(copies) + " sprites, ours " + std::to_string(f.quads);
    else if (ours.rgba != again.rgba) f.error = "our frame changed after the bare one was drawn";
    else if (ours.rgba.size() != bare.rgba.size()) f.error = "the two pictures differ in size";
    size_t differ = 0;
    for (size_t i = 0; f.error.empty() && i < ours.rgba.size(); i += 4) {
      int worst = 0;
      for (size_t k = 0; k < 4; ++k) worst = std::max(worst, std::abs(ours.rgba[i + k] - bare.rgba[i + k]));
      f.maxDiff = std::max(f.maxDiff, worst);
      if (worst > 16) ++differ;
    }
    if (!ours.rgba.empty()) f.differing = static_cast<double>(differ) / static_cast<double>(ours.rgba.size() / 4);
    if (const char* dir = std::getenv("RENDER_FLOOR_PICTURES")) {
      cr::savePng(ours, std::filesystem::path(dir) / "render-floor-ours.png");
      cr::savePng(bare, std::filesystem::path(dir) / "render-floor-bare.png");
    }
    return f;
  }();
  return f;
}

void counters(benchmark::State& state, const Frame& f) {
  state.counters["quads"] = static_cast<double>(f.quads);
  state.counters["batches"] = static_cast<double>(f.batches);
  state.counters["sprinkles"] = f.sprinkles;
  state.counters["differing_px_share"] = f.differing;
}

void BM_Ours(benchmark::State& state) {
  Frame& f = frame();
  if (!f.error.empty() || !f.ours) {
    state.SkipWithError(f.error.empty() ? "no offscreen GL renderer" : f.error.c_str());
    return;
  }
  cr::Engine& e = f.game->engine();
  for (auto _ : state) {
    f.ours->render(e);
    finish(f.ours->sdl(), f.view);
  }
  // The frame drawn is still the one the bare side replays.
  std::vector<cr::DrawRecord> again;
  f.ours->recordDraws(&again);
  f.ours->render(e);
  f.ours->recordDraws(nullptr);
  if (countQuads(again) != f.quads) state.SkipWithError("our frame's draws changed while timing");
  counters(state, f);
}

void BM_Bare(benchmark::State& state) {
  Frame& f = frame();
  if (!f.error.empty() || !f.ours) {
    state.SkipWithError(f.error.empty() ? "no offscreen GL renderer" : f.error.c_str());
    return;
  }
  SDL_Renderer* sdl = f.ours->sdl();
  size_t copies = 0;
  for (auto _ : state) {
    copies = f.bare->run(sdl);
    finish(sdl, f.view);
  }
  if (copies != f.quads) state.SkipWithError("the bare side drew another number of sprites");
  counters(state, f);
}

double medianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Both in turn, frame by frame, each frame timed alone: a burst of load on the
// machine meets the two alike, which repetitions seconds apart cannot promise.
// The counters are the medians of the frame times and their ratio.
void BM_Alternating(benchmark::State& state) {
  Frame& f = frame();
  if (!f.error.empty() || !f.ours) {
    state.SkipWithError(f.error.empty() ? "no offscreen GL renderer" : f.error.c_str());
    return;
  }
  cr::Engine& e = f.game->engine();
  SDL_Renderer* sdl = f.ours->sdl();
  std::vector<double> ours, bare;
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  for (auto _ : state) {
    bool oursFirst = (ours.size() % 2) == 0;  // neither always follows the other
    for (int k = 0; k < 2; ++k) {
      auto t0 = Clock::now();
      if ((k == 0) == oursFirst) {
        f.ours->render(e);
        finish(sdl, f.view);
        ours.push_back(ms(Clock::now() - t0));
      } else {
        f.bare->run(sdl);
        finish(sdl, f.view);
        bare.push_back(ms(Clock::now() - t0));
      }
    }
  }
  double mo = medianOf(ours), mb = medianOf(bare);
  state.counters["ours_ms"] = mo;
  state.counters["bare_ms"] = mb;
  if (!ours.empty() && !bare.empty()) {
    state.counters["ours_min"] = *std::min_element(ours.begin(), ours.end());
    state.counters["ours_max"] = *std::max_element(ours.begin(), ours.end());
    state.counters["bare_min"] = *std::min_element(bare.begin(), bare.end());
    state.counters["bare_max"] = *std::max_element(bare.begin(), bare.end());
  }
  state.counters["ratio"] = mb > 0 ? mo / mb : 0;
  counters(state, f);
}

double minOf(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double maxOf(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// Repetitions of the two interleave at random (see main), so a change in the
// machine's load meets both alike.
BENCHMARK(BM_Ours)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ComputeStatistics("min", minOf)
    ->ComputeStatistics("max", maxOf);
BENCHMARK(BM_Bare)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ComputeStatistics("min", minOf)
    ->ComputeStatistics("max", maxOf);
BENCHMARK(BM_Alternating)->Unit(benchmark::kMillisecond)->MinTime(3);

// Console output as usual, keeping the medians for the ratio.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        medians[r.run_name.function_name] = r.GetAdjustedRealTime();
      if (r.run_type == Run::RT_Iteration && r.run_name.function_name == "BM_Alternating")
        for (const char* k : {"ours_ms", "bare_ms", "ratio", "ours_min", "ours_max", "bare_min", "bare_max"})
          if (auto it = r.counters.find(k); it != r.counters.end()) alternating[k] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
  std::map<std::string, double> alternating;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  if (std::none_of(args.begin(), args.end(),
                   [](const char* a) { return std::string(a).starts_with("--benchmark_enable_random_interleaving"); }))
    args.push_back(interleave.data());
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const Frame& f = frame();
  if (!f.error.empty()) std::printf("render floor not measured: %s\n", f.error.c_str());
  std::printf(
      "frame: %zu sprite quads (%zu geometry calls of ours), %d sprinkles; the pictures differ in %.3f %% of "
      "pixels (largest difference %d)\n",
      f.quads, f.batches, f.sprinkles, 100 * f.differing, f.maxDiff);
  auto ours = reporter.medians.find("BM_Ours"), bare = reporter.medians.find("BM_Bare");
  if (ours != reporter.medians.end() && bare != reporter.medians.end() && bare->second > 0)
    std::printf("ratio of medians, ours / bare: %.3f (goal: at most 1.25)\n", ours->second / bare->second);
  if (auto& a = reporter.alternating; a.size() == 7)
    std::printf("frame by frame in turn: ours %.2f ms (%.2f-%.2f), bare %.2f ms (%.2f-%.2f), ratio of medians %.3f\n",
                a["ours_ms"], a["ours_min"], a["ours_max"], a["bare_ms"], a["bare_min"], a["bare_max"], a["ratio"]);
  benchmark::Shutdown();
  return 0;
}
