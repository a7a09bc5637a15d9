// Easing curves (the standard Penner formulas). t runs 0..1.
#pragma once

namespace cr {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine, InBack, OutBack, InOutBack, OutBounce };

float applyEase(Ease e, float t);

}  // namespace cr
