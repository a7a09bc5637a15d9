/*
 * Fits a root canvas to the camera by rewriting its transform. fit() runs on awake, on enable and
 * in each update, so a changed screen size or camera frame is picked up without an event. It joins
 * two ratios, pixels per canvas unit and world units per pixel.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace cr {

bool Canvas::isRootCanvas() const {
  // The walk starts at the parent, and a disabled canvas above does not count.
  for (SceneObject* o = object().parent(); o; o = o->parent())
    if (auto* c = o->getComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

float Canvas::scaleFactor() const {
  const Engine& e = engine();
  if (auto* scaler = object().getComponent<CanvasScaler>(); scaler && scaler->enabled())
    return scaler->scaleFactorFor(e.screenWidth(), e.screenHeight());
  return 1;
}

Vec2 Canvas::canvasSize() const {
  float s = scaleFactor();
  const Engine& e = engine();
  return {static_cast<float>(e.screenWidth()) / s, static_cast<float>(e.screenHeight()) / s};
}

void Canvas::fit() {
  if (!isRootCanvas()) return;
  ViewFrame f = viewFrame(engine());
  // With a 1080x1920 reference matched by height, a 960-pixel-high view gives a factor of 0.5; at
  // 0.01 world units per pixel, k is 0.005.
  float k = scaleFactor() * f.worldPerPixel();  // world units per canvas unit
  SceneObject& o = object();
  Vec3 parentScale = o.parent() ? o.parent()->lossyScale() : Vec3{1, 1, 1};
  auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
  // Dividing by the parent's scale cancels it, leaving k as the world scale; a near-zero parent
  // axis leaves k undivided.
  Vec3 local{safeDiv(k, parentScale.x), safeDiv(k, parentScale.y), 1};
  Vec3 pos{f.centre.x, f.centre.y, 0};
  // Only write when something changed: a transform write moves every body below.
  if (o.localScale() != local) o.setLocalScale(local);
  if (o.rotation() != 0) o.setRotation(0);
  if (distance(o.position(), pos) > 1e-6f) o.setPosition(pos);
}

void Canvas::describe(Schema<Canvas>& s) {
  s.field("sortingLayer", &Canvas::sortingLayer).checked(sortingLayerCheck());
  s.field("sortingOrder", &Canvas::sortingOrder, Range::between(-32768, 32767));
  s.field("overrideSorting", &Canvas::overrideSorting);
}

}  // namespace cr
