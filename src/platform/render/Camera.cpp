/*
 * Maps points between the world and the screen for an orthographic view, and gathers that view
 * into a ViewFrame snapshot. The half width rests on effectiveAspect, so point conversions and
 * snapshots follow the screen's shape when no aspect is set. viewFrame makes a new snapshot per
 * call unless the innermost ViewFrameBatch on this thread belongs to the same engine.
 */
#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace cr {

float Camera::effectiveAspect() const {
  if (aspect > 0) return aspect;
  const Engine& e = engine();
  return e.screenHeight() > 0 ? static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight()) : 1.0f;
}

Vec3 Camera::screenToWorld(Vec3 screen) const {
  const Engine& e = engine();
  float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
  Vec3 c = object().position();
  // On a screen 400 pixels wide, x = 300 gives 0.5: half way from the centre to the right edge. A
  // screen without size gives the camera's centre.
  float nx = w > 0 ? screen.x / w * 2 - 1 : 0;
  float ny = h > 0 ? screen.y / h * 2 - 1 : 0;
  return {c.x + nx * halfWidth(), c.y + ny * halfHeight(), c.z + screen.z};
}

Vec3 Camera::worldToScreen(Vec3 world) const {
  const Engine& e = engine();
  float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
  Vec3 c = object().position();
  float nx = halfWidth() != 0 ? (world.x - c.x) / halfWidth() : 0;
  float ny = halfHeight() != 0 ? (world.y - c.y) / halfHeight() : 0;
  return {(nx + 1) / 2 * w, (ny + 1) / 2 * h, world.z - c.z};
}

Affine ViewFrame::worldToPixel() const {
  Affine m;
  float sx = halfWidth != 0 ? static_cast<float>(pixelWidth) / (2 * halfWidth) : 0;
  float sy = halfHeight != 0 ? static_cast<float>(pixelHeight) / (2 * halfHeight) : 0;
  m.a = sx;
  // Pixel rows grow downwards and world y upwards, hence the minus here and the plus in ty. With
  // 800 pixels and halfHeight 5, sy is 80, and a point 5 above the centre lands on row 0.
  m.d = -sy;
  m.tx = static_cast<float>(pixelWidth) / 2 - centre.x * sx;
  m.ty = static_cast<float>(pixelHeight) / 2 + centre.y * sy;
  return m;
}

thread_local ViewFrameBatch* ViewFrameBatch::current_ = nullptr;

namespace {
ViewFrame makeViewFrame(const Engine& e) {
  ViewFrame f;
  f.pixelWidth = e.screenWidth();
  f.pixelHeight = e.screenHeight();
  if (Camera* cam = e.mainCamera()) {
    f.centre = cam->object().position();
    f.halfHeight = cam->halfHeight();
    f.halfWidth = cam->halfWidth();
    f.background = cam->backgroundColor;
    f.hasCamera = true;
  } else {
    f.halfHeight = 5;
    f.halfWidth = f.pixelHeight > 0 ? 5.0f * static_cast<float>(f.pixelWidth) / static_cast<float>(f.pixelHeight) : 5;
  }
  return f;
}
}  // namespace

ViewFrame viewFrame(const Engine& e) {
  ViewFrameBatch* batch = ViewFrameBatch::current_;
  if (!batch || batch->engine_ != &e) return makeViewFrame(e);
  if (!batch->made_) batch->frame_ = makeViewFrame(e), batch->made_ = true;
  return batch->frame_;
}

void Camera::describe(Schema<Camera>& s) {
  s.field("orthographicSize", &Camera::orthographicSize, Range::positive(10000));
  // The lower bound admits the default -1, which effectiveAspect takes as "use the screen".
  s.field("aspect", &Camera::aspect, Range::between(-1, 100));
  s.field("backgroundColor", &Camera::backgroundColor);
  s.field("depth", &Camera::depth, Range::between(-1000, 1000));
}

}  // namespace cr
