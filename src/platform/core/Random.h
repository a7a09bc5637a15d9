// The one engine random source. Seeded from the command line so that a run can
// be repeated exactly.
#pragma once
#include <cstdint>
#include <random>

namespace cr {

class Random {
 public:
  explicit Random(uint64_t seed = 12345) : rng_(seed) {}
  void seed(uint64_t s) { rng_.seed(s); }
  // Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
  int range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(rng_);
  }
  // Uniform float in [min, max], both ends possible.
  float range(float min, float max) {
    if (max <= min) return min;
    double u = static_cast<double>(rng_()) / static_cast<double>(std::mt19937_64::max());
    return static_cast<float>(min + (max - min) * u);
  }
  float value01() { return range(0.0f, 1.0f); }

 private:
  std::mt19937_64 rng_;
};

}  // namespace cr
