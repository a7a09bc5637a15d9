// On the cup: takes the roll that is dragged into it (its RollsDrag is
// removed), closes the cup's trigger so one roll goes in at a time, and lets
// the process controller place it.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class IceCreamMakingProcess;

class CupCollision : public Component {
 public:
  Ref<IceCreamMakingProcess> iceCreamMakingProcess;

  void onTriggerEnter(Collider& other) override;

  static void describe(Schema<CupCollision>& s);
};

}  // namespace cr
