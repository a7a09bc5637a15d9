// Drag component of the banknotes: the common drag cycle; when it starts it
// looks up the scene's cash counter, which takes a banknote over during the
// drag.
#pragma once
#include "shell/DragPiece.h"

namespace cr {

class CashDrag : public DragPiece {
 public:
  // The scene's CashCounter, found when the component starts (banknotes get
  // this component at run time). Held as a plain component so that the shell
  // does not depend on the order screen; empty when the scene has none.
  Ref<Component> cashCounter;

  void start() override;

  static void describe(Schema<CashDrag>& s) { s.base<DragPiece>(); }
};

}  // namespace cr
