// A trigger collider in the payment popup that writes "Col" on every physics
// step while a contact stays on it; it takes no other action.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class CashCounter;

class CashCounterCollision : public Component {
 public:
  Ref<CashCounter> cashCounter;  // not read

  void onTriggerStay(Collider&) override;

  static void describe(Schema<CashCounterCollision>& s);
};

}  // namespace cr
