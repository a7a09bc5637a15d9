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

// While one lives, viewFrame on its engine gives the frame made at its first
// call instead of looking for the main camera again at each (a walk of the
// scene): for a run of questions about a scene that nothing changes meanwhile.
class ViewFrameBatch {
 public:
  explicit ViewFrameBatch(const Engine& e) : engine_(&e), outer_(current_) { current_ = this; }
  ~ViewFrameBatch() { current_ = outer_; }
  ViewFrameBatch(const ViewFrameBatch&) = delete;
  ViewFrameBatch& operator=(const ViewFrameBatch&) = delete;

 private:
  friend ViewFrame viewFrame(const Engine& e);
  const Engine* engine_;
  ViewFrameBatch* outer_;
  bool made_ = false;
  ViewFrame frame_;
  static thread_local ViewFrameBatch* current_;
};

}  // namespace cr
