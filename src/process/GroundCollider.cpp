/*
 * Logs and destroys the whole object of any collider that enters its trigger.
 */
#include "process/GroundCollider.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace cr {

void GroundCollider::onTriggerEnter(Collider& other) {
  engine().log().log("Ground");
  engine().destroy(&other.object());
}

}  // namespace cr
