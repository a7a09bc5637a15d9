// Drag component of the rolls on the plate: the common drag cycle, taking the
// grip offset before the pick-up and starting the idle pulse before hiding the
// "Indicator" (the cup's trigger collider takes the roll).
#pragma once
#include "shell/DragPiece.h"

namespace cr {

class IceCreamMakingProcess;

class RollsDrag : public DragPiece {
 public:
  // The workshop's process controller; the drag handlers do not read it.
  Ref<IceCreamMakingProcess> iceCreamMakingProcess;

  static void describe(Schema<RollsDrag>& s);

 protected:
  void press() override;
  void release() override;
};

}  // namespace cr
