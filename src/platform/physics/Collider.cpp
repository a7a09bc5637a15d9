/*
 * Works out where a collider stands in the world and whether a point is on it, from its scaled
 * shape and the object's position and rotation at the time of the call. Bounds turn the shape's
 * centre out into the world; point tests turn the point into the body's frame instead, where a box
 * lies along the axes.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace cr {

namespace {
struct Frame {
  Vec2 origin;
  float cs = 1, sn = 0;
};

Frame frameOf(const SceneObject& o) {
  Vec3 p = o.position();
  float deg = o.rotation();
  float rad = deg * std::numbers::pi_v<float> / 180.0f;
  Frame f;
  f.origin = {p.x, p.y};
  if (deg != 0) f.cs = std::cos(rad), f.sn = std::sin(rad);
  return f;
}
}  // namespace

Rect Collider::worldBounds() const {
  ColliderShape s = worldShape();
  Frame f = frameOf(object());
  Vec2 c{f.origin.x + f.cs * s.center.x - f.sn * s.center.y, f.origin.y + f.sn * s.center.x + f.cs * s.center.y};
  float ex, ey;
  if (s.kind == ColliderShape::Circle) {
    ex = ey = s.radius;
  } else {
    // Half sides of the upright box around the turned one: half extents 2 and 1 at 90 degrees give
    // ex 1 and ey 2.
    ex = std::fabs(f.cs) * s.halfExtents.x + std::fabs(f.sn) * s.halfExtents.y;
    ey = std::fabs(f.sn) * s.halfExtents.x + std::fabs(f.cs) * s.halfExtents.y;
  }
  return {c.x - ex, c.y - ey, 2 * ex, 2 * ey};
}

bool Collider::overlapPoint(Vec2 world) const { return within(world, 0); }

bool Collider::touchPoint(Vec2 world) const { return within(world, std::clamp(touchMargin, 0.0f, kMaxTouchMargin)); }

bool Collider::within(Vec2 world, float grow) const {
  ColliderShape s = worldShape();
  // Added after the scaling, so `grow` stays in world units whatever the object's scale.
  s.halfExtents = {s.halfExtents.x + grow, s.halfExtents.y + grow};
  s.radius += grow;
  Frame f = frameOf(object());
  // Into the body's frame, then relative to the shape's centre.
  float dx = world.x - f.origin.x, dy = world.y - f.origin.y;
  float lx = f.cs * dx + f.sn * dy - s.center.x;
  float ly = -f.sn * dx + f.cs * dy - s.center.y;
  if (s.kind == ColliderShape::Circle) return lx * lx + ly * ly <= s.radius * s.radius;
  return std::fabs(lx) <= s.halfExtents.x && std::fabs(ly) <= s.halfExtents.y;
}

// Both hooks pass the object, not the collider, so track() can get the same object more than once,
// as when it carries two colliders.
void Collider::awake() { engine().physics().track(object()); }
void Collider::onEnable() { engine().physics().track(object()); }

void Collider::describe(Schema<Collider>& s) {
  s.field("isTrigger", &Collider::isTrigger);
  s.field("offset", &Collider::offset, Range::between(-1000, 1000));
  s.field("touchMargin", &Collider::touchMargin, Range::between(0, kMaxTouchMargin));
}

}  // namespace cr
