/*
 * Handles a trigger contact in a fixed order: the other object's drag is removed and the cup's own
 * collider disabled before the process controller receives both objects.
 */
#include "process/CupCollision.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "process/IceCreamMakingProcess.h"
#include "process/WorkshopParts.h"
#include "shell/RollsDrag.h"

namespace cr {

void CupCollision::onTriggerEnter(Collider& other) {
  engine().log().log("Col");
  SceneObject& roll = other.object();
  // An object without a RollsDrag is still handed on.
  if (auto* drag = roll.getComponent<RollsDrag>()) roll.removeComponent(drag);
  workshop::setColliderEnabled(&object(), false);
  if (IceCreamMakingProcess* process = iceCreamMakingProcess.get()) process->afterCupCollision(&roll, &object());
}

void CupCollision::describe(Schema<CupCollision>& s) {
  s.field("icecreamMakingProcess", &CupCollision::iceCreamMakingProcess);
}

}  // namespace cr
