// Drag component of the banknotes: the common drag cycle; when it starts it
// looks up the scene's cash counter, which takes a banknote over during the
// drag.
#pragma once
#include "shell/DragPiece.h"

namespace cr {

class CashDrag;

// What takes a banknote over during its drag (the order screen's cash
// counter): asked in every drag step, after the note followed the pointer and
// before the move event. It takes the note by removing its CashDrag.
class BanknoteTaker {
 public:
  virtual ~BanknoteTaker() = default;
  virtual bool takeBanknote(CashDrag& note) = 0;
};

class CashDrag : public DragPiece {
 public:
  // The scene's CashCounter, found when the component starts (banknotes get
  // this component at run time). Held as a plain component so that the shell
  // does not depend on the order screen; empty when the scene has none.
  Ref<Component> cashCounter;

  void start() override;

  static void describe(Schema<CashDrag>& s) { s.base<DragPiece>(); }

 protected:
  // Hands the note to the cash counter when it is a BanknoteTaker.
  void afterFollow() override;
};

}  // namespace cr
