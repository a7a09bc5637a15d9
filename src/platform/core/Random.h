// The one engine random source. Seeded from the command line so that a run can
// be repeated exactly, on every build: the engine maps the generator's numbers
// into ranges itself (uniformInt, uniformReal), because the standard library's
// distributions give different numbers for the same seed from one standard
// library to another (the desktop's and the web build's differ).
#pragma once
#include <cstdint>
#include <limits>
#include <random>

namespace cr {

// A uniform integer in [lo, hi] (both ends included) from a 64-bit generator, the same
// on every platform: rejection of the generator's top remainder keeps it unbiased.
template <class Rng>
long long uniformInt(Rng& rng, long long lo, long long hi) {
  if (hi <= lo) return lo;
  const uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) + 1;  // 0: the whole range
  uint64_t x = rng();
  if (span != 0) {
    const uint64_t limit = std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % span;
    while (x >= limit) x = rng();
    x %= span;
  }
  return static_cast<long long>(static_cast<uint64_t>(lo) + x);
}

// A uniform float in [lo, hi) from a 64-bit generator (53 random bits), the same on every platform.
template <class Rng>
float uniformReal(Rng& rng, float lo, float hi) {
  const double u = static_cast<double>(rng() >> 11) * (1.0 / 9007199254740992.0);
  const float v = static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
  return v < hi || hi <= lo ? v : lo;  // rounding to float never reaches hi
}

class Random {
 public:
  explicit Random(uint64_t seed = 12345) : rng_(seed) {}
  void seed(uint64_t s) { rng_.seed(s); }
  // Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
  int range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return static_cast<int>(uniformInt(rng_, minInclusive, maxExclusive - 1));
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
