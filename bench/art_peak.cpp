// The decoded art in memory over a visit drawn as a player sees it: the
// autoplay child's visit with an offscreen renderer attached to the engine (so
// scenes are prepared and decoded ahead as in the window), the cache's decoded
// bytes (CPU pixels, decodes on the pool, GPU copies: Assets::residentBytes)
// read after every frame. Prints the peak in the workshop and over the visit,
// for seeds 1-3.
//   art_peak [--all-flavours]
// --all-flavours clears the art left out of prepares every frame (every flavour
// decoded ahead for the workshop, as before only the ordered one was).
#include <cstdio>
#include <cstring>
#include <string>

#include "DecorationScene.h"
#include "platform/backends/sdl/Offscreen.h"
#include "platform/render/Assets.h"

int main(int argc, char** argv) {
  const bool all = argc > 1 && std::strcmp(argv[1], "--all-flavours") == 0;
  for (uint64_t seed : {1, 2, 3}) {
    auto h = benchscene::bootGame(seed);
    cr::Engine& e = h->engine();
    std::string error;
    auto r = cr::makeOffscreenRenderer({e.screenWidth(), e.screenHeight(), false, &h->log()}, &error);
    if (!r) {
      std::fprintf(stderr, "no renderer: %s\n", error.c_str());
      return 1;
    }
    e.attachRenderer(std::move(r));
    size_t peak = 0, workshop = 0;
    cr::app::AutoplayPlan plan;
    plan.seed = seed;
    plan.stopWhen = [&](int, const std::string& phase) {
      if (all) e.assets().setLeftOutOfPrepares({});
      const size_t now = e.assets().residentBytes();
      peak = std::max(peak, now);
      if (e.activeScene() == "IceCreamMaking") workshop = std::max(workshop, now);
      (void)phase;
      return false;
    };
    e.loadSceneNow("LevelSelection");
    h->step();
    cr::app::AutoplayResult res = cr::app::autoplay(*h, plan);
    std::printf("seed %d%s: decoded art peak %.1f MiB in the workshop, %.1f MiB over the visit%s\n", static_cast<int>(seed),
                all ? " (all flavours)" : "", static_cast<double>(workshop) / (1 << 20),
                static_cast<double>(peak) / (1 << 20), res.finished ? "" : " (the visit did not finish)");
  }
  return 0;
}
