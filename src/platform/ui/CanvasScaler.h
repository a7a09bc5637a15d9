// Scales a canvas with the screen: the reference resolution (canvas units) is
// fitted to the game view by width, by height, or between the two
// (`matchWidthOrHeight` 0 = width, 1 = height; portrait games match height).
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class CanvasScaler : public Component {
 public:
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 1;

  // Game-view pixels per canvas unit for a view of this many pixels.
  float scaleFactorFor(int pixelWidth, int pixelHeight) const;
  static void describe(Schema<CanvasScaler>& s);
};

}  // namespace cr
