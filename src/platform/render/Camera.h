// Orthographic camera. Screen points are in pixels from the bottom-left of the
// game view; the view shows 2 x orthographicSize world units high and
// aspect x that wide, centred on the camera's position.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class Camera : public Component {
 public:
  float orthographicSize = 5;
  float aspect = -1;  // width / height; below 0: taken from the screen
  Color backgroundColor{0.55f, 0.8f, 0.95f, 1};
  int depth = 0;

  float effectiveAspect() const;
  void setAspect(float a) { aspect = a; }
  float halfHeight() const { return orthographicSize; }
  float halfWidth() const { return orthographicSize * effectiveAspect(); }
  // Screen pixel (x, y) at depth z (distance in front of the camera) to a world point.
  Vec3 screenToWorld(Vec3 screen) const;
  Vec3 worldToScreen(Vec3 world) const;

  static void describe(Schema<Camera>& s);
};

}  // namespace cr
