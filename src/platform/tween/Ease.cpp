/*
 * Maps a tween's progress to an eased fraction, one formula per curve, with the bounce built from
 * four parabolas in a helper. The functions keep no state, so the same input gives the same
 * result.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace cr {

namespace {
float outBounce(float t) {
  // n is d squared, so the first arc reaches 1 exactly at t = 1/d. Each later arc is shifted to
  // its own lowest point and raised so that it meets its neighbour at 1. For t = 0.5 the second
  // arc gives 7.5625 * 0.04545² + 0.75, about 0.766.
  const float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
}  // namespace

float applyEase(Ease e, float t) {
  constexpr float pi = std::numbers::pi_v<float>;
  constexpr float s = 1.70158f;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InSine: return 1 - std::cos(t * pi / 2);
    case Ease::OutSine: return std::sin(t * pi / 2);
    case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
    case Ease::ThereAndBack: return (1 - std::cos(2 * pi * t)) / 2;
    // The Back curves leave 0..1 on purpose: this one is about -0.088 at t = 0.5, so whoever
    // applies the result must accept such values.
    case Ease::InBack: return (s + 1) * t * t * t - s * t * t;
    case Ease::OutBack: return 1 + (s + 1) * std::pow(t - 1, 3.0f) + s * std::pow(t - 1, 2.0f);
    case Ease::InOutBack: {
      const float s2 = s * 1.525f;
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((s2 + 1) * 2 * t - s2)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((s2 + 1) * (t * 2 - 2) + s2) + 2) / 2;
    }
    case Ease::OutBounce: return outBounce(t);
  }
  return t;
}

}  // namespace cr
