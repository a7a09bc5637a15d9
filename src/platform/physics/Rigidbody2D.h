// A 2D physics body for its object's colliders. Dynamic bodies fall under the
// world's gravity times `gravityScale`, collide with solid colliders and write
// their position and rotation back to the object each physics step; kinematic
// bodies move only by their velocity or their transform; static ones only by
// their transform. An object with colliders and no body counts as static.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
template <>
struct EnumNames<RigidbodyType2D> {
  static constexpr std::pair<const char*, RigidbodyType2D> values[] = {
      {"Dynamic", RigidbodyType2D::Dynamic}, {"Kinematic", RigidbodyType2D::Kinematic}, {"Static", RigidbodyType2D::Static}};
};

class Rigidbody2D : public Component {
 public:
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  float gravityScale = 1;
  float mass = 1;             // kg, spread over the object's solid colliders
  float drag = 0;             // linear damping, 1/s
  float angularDrag = 0.05f;  // 1/s
  bool freezeRotation = false;
  // A dynamic body that fell out of reach of every shape it could meet (it can
  // only fall on for ever, out of view) is destroyed with its object instead of
  // sleeping there: sprinkles flung over the table's edge end as those that
  // reach the ground do.
  bool destroyOutOfReach = false;
  // One of many small round grains (sprinkles): a dynamic body whose only
  // collider is a solid circle on its centre is simulated by the physics
  // layer's grain heap (platform/physics/GrainHeap.h), which piles, rests and
  // wakes them at a fraction of a general body's cost. Grains meet fixed
  // colliders, triggers and one another, not other dynamic bodies.
  bool grain = false;

  // Units per second (degrees per second for the angular one), as of the last
  // physics step; a value set here is given to the body before the next step.
  Vec2 velocity() const { return velocity_; }
  void setVelocity(Vec2 v);
  float angularVelocity() const { return angularVelocity_; }
  void setAngularVelocity(float degreesPerSecond);
  // Whether the body has come to rest and stopped being simulated for now.
  bool isSleeping() const { return sleeping_; }

  void awake() override;
  void onEnable() override;
  static void describe(Schema<Rigidbody2D>& s);

 private:
  friend class Physics;
  Vec2 velocity_;
  float angularVelocity_ = 0;
  bool velocityPending_ = false, angularPending_ = false;
  bool sleeping_ = false;
};

}  // namespace cr
