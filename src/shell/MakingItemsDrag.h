// Drag component of the machine's ingredients: the common drag cycle with
// nothing added (the machine's trigger collider takes the ingredient).
#pragma once
#include "shell/DragPiece.h"

namespace cr {

class MakingItemsDrag : public DragPiece {
 public:
  static void describe(Schema<MakingItemsDrag>& s) { s.base<DragPiece>(); }
};

}  // namespace cr
