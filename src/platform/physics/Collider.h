// The shared part of the 2D colliders (BoxCollider2D, CircleCollider2D): the
// trigger flag and the offset from the object's position. A collider takes part
// while it is enabled and its object is active; it follows its object's world
// position, rotation and scale (the shape is scaled by the object's lossy scale).
// The physics module finds colliders by the objects they sit on; see Physics.h.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

// A collider's shape in its body's frame: the object's world position is the
// origin and its world rotation the x axis. Units: world units.
struct ColliderShape {
  enum Kind { Box, Circle } kind = Box;
  Vec2 center;       // offset, scaled
  Vec2 halfExtents;  // Box: half width and half height, scaled
  float radius = 0;  // Circle: scaled by the larger of |scale x| and |scale y|
  bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec2 offset;  // centre of the shape in the object's local space, before its scale
  // How far around the shape a press still takes it, in world units: a touch
  // area a small hand hits without a bigger picture. Triggers and bodies use
  // the shape alone. At most kMaxTouchMargin.
  float touchMargin = 0;
  static constexpr float kMaxTouchMargin = 1.0f;

  // The shape for an object of this lossy scale (Physics builds its bodies from it).
  virtual ColliderShape shape(Vec3 lossyScale) const = 0;
  ColliderShape worldShape() const { return shape(object().lossyScale()); }

  // Geometry as the object stands now, whether or not the collider is enabled.
  Rect worldBounds() const;
  bool overlapPoint(Vec2 world) const;
  // The point is on the shape grown by touchMargin.
  bool touchPoint(Vec2 world) const;

  void awake() override;
  void onEnable() override;
  static void describe(Schema<Collider>& s);

 private:
  bool within(Vec2 world, float grow) const;
};

}  // namespace cr
