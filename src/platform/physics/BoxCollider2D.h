// A box collider: a rectangle of `size` (object-local units, before scale)
// centred on the collider's offset, turning with the object.
#pragma once
#include "platform/physics/Collider.h"

namespace cr {

class BoxCollider2D : public Collider {
 public:
  Vec2 size{1, 1};

  ColliderShape shape(Vec3 lossyScale) const override;
  static void describe(Schema<BoxCollider2D>& s);
};

}  // namespace cr
