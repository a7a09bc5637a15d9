/*
 * Answers the trigger-stay callback with a log line and registers one reference in its schema.
 */
#include "order/CashCounterCollision.h"

#include "order/CashCounter.h"
#include "platform/core/Engine.h"

namespace cr {

void CashCounterCollision::onTriggerStay(Collider&) { engine().log().log("Col"); }

void CashCounterCollision::describe(Schema<CashCounterCollision>& s) {
  s.field("cashCounter", &CashCounterCollision::cashCounter);
}

}  // namespace cr
