#include "platform/ui/CanvasScaler.h"

#include <cmath>

namespace cr {

float CanvasScaler::scaleFactorFor(int pixelWidth, int pixelHeight) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || pixelWidth <= 0 || pixelHeight <= 0) return 1;
  // Blend in log space so that matching halfway is the geometric mean of the two fits.
  float logW = std::log2(static_cast<float>(pixelWidth) / referenceResolution.x);
  float logH = std::log2(static_cast<float>(pixelHeight) / referenceResolution.y);
  return std::exp2(lerp(logW, logH, clamp01(matchWidthOrHeight)));
}

void CanvasScaler::describe(Schema<CanvasScaler>& s) {
  s.field("referenceResolution", &CanvasScaler::referenceResolution, Range::positive(16384));
  s.field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight, Range::unit());
}

}  // namespace cr
