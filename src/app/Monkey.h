// A child's hands for headless runs: taps, drags and back presses at random
// (seeded, so a run repeats), half of them aimed at what can be touched (a
// button, a piece's collider), with very fast taps on one spot and two
// fingers (landing in the same frame, or overlapping touches). Used to shake every scene before the
// autoplay finishes the visit from wherever the hands left it.
#pragma once
#include <cstdint>

namespace cr {
class HeadlessRunner;
}

namespace cr::app {

struct MonkeyPlan {
  double gameSeconds = 60;  // how long the hands play, in frames of the runner's step
  uint64_t seed = 1;
};

struct MonkeyCounts {
  long long frames = 0, taps = 0, drags = 0, bursts = 0, twoFingers = 0, backs = 0;
  bool closed = false;  // the hands closed the game (the exit popup's yes)
};

// Plays on the runner as it stands; ends with the pointer released, early
// when the hands close the game.
MonkeyCounts monkey(HeadlessRunner& runner, const MonkeyPlan& plan);

}  // namespace cr::app
