// Pictures and counts of the sprinkle heap as a child sees it: the autoplay
// child's visit up to the decoration step, N sprinkles dropped by tapping the
// jars (100, 500 and 2,000), then the decoration drawn offscreen 1, 3 and 15 s
// after the drop. Writes heap_<N>_<s>s.png into the folder given (default: the
// working folder) and prints, for each picture, the sprinkles left, how many
// lie in the cup (between its walls, above its floor), how many are awake, the
// heap's top, and the deepest overlap of two sprinkles (how far the heap sinks
// into itself), in units and as a share of the smaller radius.
//   heap_shots [DIR]
// The content comes from ./content when there is one (to compare content
// variants), else the game's own.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "DecorationScene.h"
#include "platform/backends/sdl/Offscreen.h"
#include "platform/physics/CircleCollider2D.h"

namespace {

struct Counts {
  int left = 0, inCup = 0, awake = 0;
  float top = -1e9f, deepest = 0, deepestShare = 0;
};

Counts count(cr::Engine& e) {
  Counts c;
  cr::SceneObject* cup = benchscene::objectAt(e, "IceCreamCup");
  if (!cup) return c;
  const cr::Vec3 at = cup->position();
  struct Spot {
    float x, y, r;
  };
  std::vector<Spot> spots;
  for (auto& child : cup->children()) {
    auto* rb = child->getComponent<cr::Rigidbody2D>();
    auto* circle = child->getComponent<cr::CircleCollider2D>();
    if (!rb || !circle) continue;
    ++c.left;
    c.awake += !rb->isSleeping();
    if (std::getenv("HEAP_SPEEDS") && !rb->isSleeping())
      std::printf("  v %.4f w %.3f y %.2f\n", rb->velocity().length(), rb->angularVelocity(), child->position().y);
    cr::Vec3 p = child->position();
    spots.push_back({p.x, p.y, circle->radius});
    const float lx = p.x - at.x, ly = p.y - at.y;
    if (lx > -1.8f && lx < 1.8f && ly > 1.0f && ly < 6.0f) {
      ++c.inCup;
      c.top = std::max(c.top, p.y + circle->radius);
    }
  }
  for (size_t i = 0; i < spots.size(); ++i)
    for (size_t j = i + 1; j < spots.size(); ++j) {
      const float dx = spots[i].x - spots[j].x, dy = spots[i].y - spots[j].y;
      const float reach = spots[i].r + spots[j].r;
      if (dx * dx + dy * dy >= reach * reach) continue;
      const float depth = reach - std::sqrt(dx * dx + dy * dy);
      if (depth > c.deepest) {
        c.deepest = depth;
        c.deepestShare = depth / std::min(spots[i].r, spots[j].r);
      }
    }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : ".";
  std::filesystem::create_directories(dir);
  for (int n : {100, 500, 2000}) {
    auto h = benchscene::bootGame();
    benchscene::playToDecoration(*h);
    cr::Engine& e = h->engine();
    std::string error;
    auto r = cr::makeOffscreenRenderer({e.screenWidth(), e.screenHeight(), false, &h->log()}, &error);
    if (!r) {
      std::fprintf(stderr, "no renderer: %s\n", error.c_str());
      return 1;
    }
    e.attachRenderer(std::move(r));
    benchscene::dropSprinkles(*h, n);
    double done = 0;
    for (double at : {1.0, 3.0, 15.0}) {
      h->runGameSeconds(at - done);
      done = at;
      const std::string file = "heap_" + std::to_string(n) + "_" + std::to_string(static_cast<int>(at)) + "s.png";
      if (!cr::saveScreenshot(e, dir / file, &error)) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
        return 1;
      }
      Counts c = count(e);
      std::printf(
          "%5d dropped, %4.0f s: %4d left, %4d in the cup, %4d awake, top y %.2f, deepest overlap %.3f (%.0f %% of a radius)\n",
          n, at, c.left, c.inCup, c.awake, c.top, c.deepest, 100 * c.deepestShare);
    }
  }
  return 0;
}
