/*
 * Velocity setters here only store a value and raise its pending flag, so a read straight
 * afterwards returns the new value before any step has run.
 */
#include "platform/physics/Rigidbody2D.h"

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace cr {

void Rigidbody2D::setVelocity(Vec2 v) {
  velocity_ = v;
  velocityPending_ = true;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  angularPending_ = true;
}

// Both hooks announce the object, so track() can receive the same one more than once.
void Rigidbody2D::awake() { engine().physics().track(object()); }
void Rigidbody2D::onEnable() { engine().physics().track(object()); }

void Rigidbody2D::describe(Schema<Rigidbody2D>& s) {
  s.field("bodyType", &Rigidbody2D::bodyType);
  // A negative scale makes a dynamic body fall upwards.
  s.field("gravityScale", &Rigidbody2D::gravityScale, Range::between(-100, 100));
  s.field("mass", &Rigidbody2D::mass, Range::positive(10000));
  s.field("drag", &Rigidbody2D::drag, Range::nonNegative(1000));
  s.field("angularDrag", &Rigidbody2D::angularDrag, Range::nonNegative(1000));
  s.field("freezeRotation", &Rigidbody2D::freezeRotation);
  s.field("destroyOutOfReach", &Rigidbody2D::destroyOutOfReach);
  s.field("grain", &Rigidbody2D::grain);
}

}  // namespace cr
