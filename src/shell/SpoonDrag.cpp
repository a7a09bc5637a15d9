/*
 * Wraps the drag steps in the isColide flag: the press sets it, and dragging and releasing do
 * nothing while it is clear. The object's name selects the spoon's differences: no drop hint at
 * the pick-up, StirEvent in each drag step, and the animator and scraping sound stopped at the
 * release.
 */
#include "shell/SpoonDrag.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/Animator.h"
#include "process/IceCreamMakingProcess.h"  // the type of the content's iceCreamMakingProcess field

namespace cr {

bool SpoonDrag::isSpoon() const { return object().name() == kSpoonName; }

void SpoonDrag::press() {
  // A second press while the piece is held is ignored; running it would save the held order 10 as
  // the resting one.
  if (isColide) return;
  isColide = true;
  takeOffset();
  saveRestingState();
  engine().log().log("Original;" + std::to_string(originalSortingOrder));
  pickUp(!isSpoon());
  ActionDownEvent.raise();
}

void SpoonDrag::dragStep() {
  if (!isColide) return;
  DragPiece::dragStep();
}

void SpoonDrag::afterFollow() {
  if (isSpoon()) StirEvent.raise();
}

void SpoonDrag::release() {
  if (!isColide) return;
  restorePosition();
  isColide = false;
  restoreSorting();
  if (isSpoon()) stopSpoonEffects();
  hideIndicator();
  startIdlePulse();
  ActionUpEvent.raise();
}

void SpoonDrag::stopSpoonEffects() {
  if (auto* animator = object().getComponent<Animator>()) animator->setEnabled(false);
  stopSound(engine(), "Ice scapper");
}

void SpoonDrag::describe(Schema<SpoonDrag>& s) {
  s.base<DragPiece>();
  s.field("milk", &SpoonDrag::milk);
  s.field("vanila", &SpoonDrag::vanila);
  s.field("sugar", &SpoonDrag::sugar);
  s.field("isColide", &SpoonDrag::isColide);
  s.field("iceCreamMakingProcess", &SpoonDrag::iceCreamMakingProcess);
}

}  // namespace cr
