#include "app/Monkey.h"

#include <random>

#include "platform/backends/headless/HeadlessRunner.h"

namespace cr::app {

MonkeyCounts monkey(HeadlessRunner& runner, const MonkeyPlan& plan) {
  std::mt19937_64 rng(plan.seed);
  Engine& e = runner.engine();
  const float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
  auto anyPixel = [&] {
    return Vec2{std::uniform_real_distribution<float>(0, w - 1)(rng), std::uniform_real_distribution<float>(0, h - 1)(rng)};
  };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const long long frames = static_cast<long long>(plan.gameSeconds * 60.0);
  MonkeyCounts c;
  auto step = [&](int n) {
    runner.step(n);
    c.frames += n;
  };
  while (c.frames < frames) {
    const int roll = pick(100);
    if (roll < 40) {  // a tap, held a few frames
      runner.pressAt(anyPixel());
      step(1 + pick(6));
      runner.release();
      ++c.taps;
    } else if (roll < 65) {  // a drag along a few points
      runner.pressAt(anyPixel());
      step(1);
      for (int i = 0, n = 2 + pick(20); i < n; ++i) {
        runner.moveTo(anyPixel());
        step(1 + pick(3));
      }
      runner.release();
      ++c.drags;
    } else if (roll < 80) {  // very fast taps on the same spot
      const Vec2 p = anyPixel();
      for (int i = 0, n = 3 + pick(8); i < n; ++i) runner.tapAt(p), c.frames += 2;
      ++c.bursts;
    } else if (roll < 92) {  // two fingers: both land and lift within one frame
      runner.pressAt(anyPixel());
      runner.release();
      runner.pressAt(anyPixel());
      step(1);
      runner.release();
      ++c.twoFingers;
    } else {  // back
      runner.pressKey(Key::Back);
      ++c.backs;
    }
    step(1 + pick(30));  // a pause before the next touch
  }
  runner.release();
  step(1);
  return c;
}

}  // namespace cr::app
