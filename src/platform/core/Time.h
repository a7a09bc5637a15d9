// Frame clocks: scaled game time (held by timeScale 0) and unscaled real time.
// Times accumulate in double so that fixed 1/60 s steps add up exactly enough.
#pragma once

namespace cr {

struct Time {
  double time = 0;          // game seconds since start (scaled)
  double unscaledTime = 0;  // real seconds since start
  float deltaTime = 0;      // this frame, scaled
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  long long frameCount = 0;
  static constexpr float fixedDeltaTime = 0.02f;  // physics step, game time

  void advance(double realDt) {
    unscaledDeltaTime = static_cast<float>(realDt);
    deltaTime = static_cast<float>(realDt * timeScale);
    unscaledTime += realDt;
    time += realDt * timeScale;
    ++frameCount;
  }
};

// A wait or tween counts as finished on the first frame whose elapsed time is at
// least its length minus this slack (float sums otherwise end just short).
inline constexpr double kTimeEpsilon = 1e-6;

}  // namespace cr
