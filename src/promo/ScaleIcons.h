// Sizes an icon holder to the main camera and pins it to the left edge of the
// screen each time its object becomes active: local scale 180 x the camera's
// orthographic size, world x at the screen's bottom-left corner (y and z kept).
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class ScaleIcons : public Component {
 public:
  static constexpr float kScalePerOrthoUnit = 180.0f;

  void onEnable() override;

  static void describe(Schema<ScaleIcons>&) {}
};

}  // namespace cr
