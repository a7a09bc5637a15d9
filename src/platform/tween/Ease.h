// Easing curves (the standard Penner formulas). t runs 0..1.
#pragma once

namespace cr {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
  OutBounce,
  // Out to the end value and smoothly back to the start within each loop
  // ((1 - cos 2πt) / 2): an endless loop of it breathes with no jump.
  ThereAndBack
};

float applyEase(Ease e, float t);
// Where a curve ends (the fraction a finished loop is set to): 1, or 0 for
// ThereAndBack, which comes back to its start.
inline float easeEnd(Ease e) { return e == Ease::ThereAndBack ? 0.0f : 1.0f; }

}  // namespace cr
