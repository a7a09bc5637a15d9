/*
 * Scales the box into its body's frame and registers its size.
 */
#include "platform/physics/BoxCollider2D.h"

#include <cmath>

namespace cr {

ColliderShape BoxCollider2D::shape(Vec3 s) const {
  ColliderShape out;
  out.kind = ColliderShape::Box;
  out.center = {offset.x * s.x, offset.y * s.y};
  // Mirrored scales still give positive extents: width 2 at scale -3 gives 3.
  out.halfExtents = {std::fabs(size.x * s.x) / 2, std::fabs(size.y * s.y) / 2};
  return out;
}

void BoxCollider2D::describe(Schema<BoxCollider2D>& s) {
  s.base<Collider>();
  s.field("size", &BoxCollider2D::size, Range::positive(1000));
}

}  // namespace cr
