#include "app/Monkey.h"

#include <random>
#include <vector>

#include "platform/backends/headless/HeadlessRunner.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace cr::app {

namespace {

// Screen pixels of what can be touched now: the centres of active buttons and
// of enabled colliders inside the view, so the hands hit the game's targets
// often, not only the background.
std::vector<Vec2> targets(HeadlessRunner& runner) {
  Engine& e = runner.engine();
  const float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
  std::vector<Vec2> out;
  auto add = [&](Vec2 p) {
    if (p.x >= 0 && p.y >= 0 && p.x < w && p.y < h) out.push_back(p);
  };
  const Affine toPixel = viewFrame(e).worldToPixel();
  for (Button* b : e.findObjectsOfType<Button>()) {
    Graphic* g = b->graphic();
    if (!b->isActiveAndEnabled() || !g || !g->isActiveAndEnabled()) continue;
    Rect r = g->localRect();
    Vec3 p = toPixel.apply(g->object().transformPoint({r.x + r.w / 2, r.y + r.h / 2, 0}));
    add({p.x, p.y});
  }
  for (Collider* c : e.findObjectsOfType<Collider>()) {
    if (!c->isActiveAndEnabled()) continue;
    Rect r = c->worldBounds();
    add(runner.pixelOf({r.x + r.w / 2, r.y + r.h / 2, 0}));
  }
  return out;
}

}  // namespace

MonkeyCounts monkey(HeadlessRunner& runner, const MonkeyPlan& plan) {
  std::mt19937_64 rng(plan.seed);
  Engine& e = runner.engine();
  const float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
  auto anyPixel = [&] {
    const float x = uniformReal(rng, 0, w - 1);
    return Vec2{x, uniformReal(rng, 0, h - 1)};
  };
  auto pick = [&](int n) { return static_cast<int>(uniformInt(rng, 0, n - 1)); };
  // Half the touches aim at something that can be touched (a little off its
  // centre); a few land on the bars around the view, as a window's letterbox allows.
  auto somewhere = [&] {
    if (pick(20) == 0) {
      Vec2 p = anyPixel();
      const float beyond = 1.0f + static_cast<float>(pick(80));
      if (pick(2)) p.x = pick(2) ? -beyond : w + beyond;
      else p.y = pick(2) ? -beyond : h + beyond;
      return p;
    }
    if (pick(2)) return anyPixel();
    std::vector<Vec2> t = targets(runner);
    if (t.empty()) return anyPixel();
    Vec2 p = t[static_cast<size_t>(pick(static_cast<int>(t.size())))];
    return Vec2{p.x + static_cast<float>(pick(21) - 10), p.y + static_cast<float>(pick(21) - 10)};
  };
  const long long frames = static_cast<long long>(plan.gameSeconds * 60.0);
  MonkeyCounts c;
  auto step = [&](int n) {
    runner.step(n);
    c.frames += n;
  };
  while (c.frames < frames && !e.quitRequested()) {
    const int roll = pick(100);
    if (roll < 40) {  // a tap, held a few frames
      runner.pressAt(somewhere());
      step(1 + pick(6));
      runner.release();
      ++c.taps;
    } else if (roll < 65) {  // a drag along a few points
      runner.pressAt(somewhere());
      step(1);
      for (int i = 0, n = 2 + pick(20); i < n; ++i) {
        runner.moveTo(anyPixel());
        step(1 + pick(3));
      }
      runner.release();
      ++c.drags;
    } else if (roll < 80) {  // very fast taps on the same spot (a button, often)
      const Vec2 p = somewhere();
      for (int i = 0, n = 3 + pick(8); i < n; ++i) runner.tapAt(p), c.frames += 2;
      ++c.bursts;
    } else if (roll < 92) {  // two fingers
      if (pick(2)) {  // both land and lift within one frame
        runner.pressAt(somewhere());
        runner.release();
        runner.pressAt(somewhere());
        step(1);
        runner.release();
      } else {  // touches that overlap: the second lands while the first is down, either lifts first
        Input& in = e.input();
        const long long a = 2 * c.twoFingers + 1, b = a + 1;
        const Vec2 pa = somewhere(), pb = somewhere();
        in.touchDown(a, pa);
        step(1 + pick(4));
        in.touchDown(b, pb);
        in.touchMove(b, anyPixel());
        step(1 + pick(4));
        if (pick(2)) {
          in.touchUp(a, pa);
          step(1 + pick(4));
          in.touchUp(b, pb);
        } else {
          in.touchUp(b, pb);
          step(1 + pick(4));
          in.touchUp(a, pa);
        }
      }
      ++c.twoFingers;
    } else {  // back
      runner.pressKey(Key::Back);
      ++c.backs;
    }
    step(1 + pick(30));  // a pause before the next touch
  }
  runner.release();
  step(1);
  c.closed = e.quitRequested();
  return c;
}

}  // namespace cr::app
