// Orthographic camera. Screen points are in pixels from the bottom-left of the
// game view; the view shows 2 x orthographicSize world units high and
// aspect x that wide, centred on the camera's position.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class Engine;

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

// What the game view shows: the main camera's centre and half extents in world
// units. With no main camera, a stand-in at the origin with size 5, so canvases
// and the renderer still have a frame.
struct ViewFrame {
  Vec3 centre;
  float halfWidth = 5, halfHeight = 5;
  int pixelWidth = 1, pixelHeight = 1;  // the game view
  Color background{0, 0, 0, 1};
  bool hasCamera = false;
  // World units per game-view pixel (vertically; the view keeps square pixels
  // when the aspect comes from the screen).
  float worldPerPixel() const { return pixelHeight > 0 ? 2 * halfHeight / static_cast<float>(pixelHeight) : 0; }
  // World point -> game-view pixel from the top-left.
  Affine worldToPixel() const;
};
ViewFrame viewFrame(const Engine& e);

}  // namespace cr
