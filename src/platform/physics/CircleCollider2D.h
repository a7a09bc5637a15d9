// A circle collider of `radius` (object-local units) centred on the collider's
// offset; the radius grows with the larger of the object's x and y scales.
#pragma once
#include "platform/physics/Collider.h"

namespace cr {

class CircleCollider2D : public Collider {
 public:
  float radius = 0.5f;

  ColliderShape shape(Vec3 lossyScale) const override;
  static void describe(Schema<CircleCollider2D>& s);
};

}  // namespace cr
