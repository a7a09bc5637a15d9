/*
 * Scales the circle into its body's frame and registers its radius.
 */
#include "platform/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

namespace cr {

ColliderShape CircleCollider2D::shape(Vec3 s) const {
  ColliderShape out;
  out.kind = ColliderShape::Circle;
  out.center = {offset.x * s.x, offset.y * s.y};
  // The shape stays round under uneven scale: radius 0.5 at scale (2, -3) gives 1.5.
  out.radius = std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.y));
  return out;
}

void CircleCollider2D::describe(Schema<CircleCollider2D>& s) {
  s.base<Collider>();
  s.field("radius", &CircleCollider2D::radius, Range::positive(1000));
}

}  // namespace cr
