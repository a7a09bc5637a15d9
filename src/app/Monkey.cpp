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

// The hands: where a touch lands and each kind of touch, drawn from one seeded
// generator in a fixed order, so a seed repeats.
class Hands {
 public:
  Hands(HeadlessRunner& runner, uint64_t seed)
      : runner_(runner),
        e_(runner.engine()),
        rng_(seed),
        w_(static_cast<float>(e_.screenWidth())),
        h_(static_cast<float>(e_.screenHeight())) {}

  MonkeyCounts& counts() { return c_; }
  int pick(int n) { return static_cast<int>(uniformInt(rng_, 0, n - 1)); }
  void step(int n) {
    runner_.step(n);
    c_.frames += n;
  }

  void tap() {  // held a few frames
    runner_.pressAt(somewhere());
    step(1 + pick(6));
    runner_.release();
    ++c_.taps;
  }
  void drag() {  // along a few points
    runner_.pressAt(somewhere());
    step(1);
    for (int i = 0, n = 2 + pick(20); i < n; ++i) {
      runner_.moveTo(anyPixel());
      step(1 + pick(3));
    }
    runner_.release();
    ++c_.drags;
  }
  void burst() {  // very fast taps on the same spot (a button, often)
    const Vec2 p = somewhere();
    for (int i = 0, n = 3 + pick(8); i < n; ++i) runner_.tapAt(p), c_.frames += 2;
    ++c_.bursts;
  }
  void twoFingers() {
    if (pick(2)) {  // both land and lift within one frame
      runner_.pressAt(somewhere());
      runner_.release();
      runner_.pressAt(somewhere());
      step(1);
      runner_.release();
    } else {
      overlappingTouches();
    }
    ++c_.twoFingers;
  }
  void back() {
    runner_.pressKey(Key::Back);
    ++c_.backs;
  }

 private:
  Vec2 anyPixel() {
    const float x = uniformReal(rng_, 0, w_ - 1);
    return Vec2{x, uniformReal(rng_, 0, h_ - 1)};
  }
  // Half the touches aim at something that can be touched (a little off its
  // centre); a few land on the bars around the view, as a window's letterbox allows.
  Vec2 somewhere() {
    if (pick(20) == 0) {
      Vec2 p = anyPixel();
      const float beyond = 1.0f + static_cast<float>(pick(80));
      if (pick(2)) p.x = pick(2) ? -beyond : w_ + beyond;
      else p.y = pick(2) ? -beyond : h_ + beyond;
      return p;
    }
    if (pick(2)) return anyPixel();
    std::vector<Vec2> t = targets(runner_);
    if (t.empty()) return anyPixel();
    Vec2 p = t[static_cast<size_t>(pick(static_cast<int>(t.size())))];
    return Vec2{p.x + static_cast<float>(pick(21) - 10), p.y + static_cast<float>(pick(21) - 10)};
  }
  // The second finger lands while the first is down; either lifts first.
  void overlappingTouches() {
    Input& in = e_.input();
    const long long a = 2 * c_.twoFingers + 1, b = a + 1;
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

  HeadlessRunner& runner_;
  Engine& e_;
  std::mt19937_64 rng_;
  const float w_, h_;
  MonkeyCounts c_;
};

}  // namespace

MonkeyCounts monkey(HeadlessRunner& runner, const MonkeyPlan& plan) {
  Hands hands(runner, plan.seed);
  Engine& e = runner.engine();
  const long long frames = static_cast<long long>(plan.gameSeconds * 60.0);
  while (hands.counts().frames < frames && !e.quitRequested()) {
    const int roll = hands.pick(100);
    if (roll < 40) hands.tap();
    else if (roll < 65) hands.drag();
    else if (roll < 80) hands.burst();
    else if (roll < 92) hands.twoFingers();
    else hands.back();
    hands.step(1 + hands.pick(30));  // a pause before the next touch
  }
  runner.release();
  hands.step(1);
  hands.counts().closed = e.quitRequested();
  return hands.counts();
}

}  // namespace cr::app
