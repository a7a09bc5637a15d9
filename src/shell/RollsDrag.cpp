/*
 * Reorders the inherited steps; each override still raises its event last, so listeners see the
 * finished state.
 */
#include "shell/RollsDrag.h"

#include "process/IceCreamMakingProcess.h"  // the type of the content's iceCreamMakingProcess field

namespace cr {

void RollsDrag::press() {
  takeOffset();
  // Must come before pickUp(), which overwrites the sorting order saved here.
  saveRestingState();
  pickUp();
  ActionDownEvent.raise();
}

void RollsDrag::release() {
  restorePosition();
  restoreSorting();
  startIdlePulse();
  hideIndicator();
  ActionUpEvent.raise();
}

void RollsDrag::describe(Schema<RollsDrag>& s) {
  s.base<DragPiece>();
  s.field("iceCreamMakingProcess", &RollsDrag::iceCreamMakingProcess);
}

}  // namespace cr
