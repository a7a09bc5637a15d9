/*
 * Adds a held flag to the DragPiece cycle and tells the spoon from the scraper by object name.
 * press() sets the flag, dragStep() and release() need it, and release() clears it, so an accepted
 * press is matched by at most one release.
 */
#include "shell/SpoonDrag.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/Animator.h"
#include "process/IceCreamMakingProcess.h"  // the type of the content's iceCreamMakingProcess field
#include "shell/ShellNames.h"

namespace cr {

bool SpoonDrag::isSpoon() const { return object().name() == names::kSpoon; }

void SpoonDrag::press() {
  if (held) return;
  held = true;
  takeOffset();
  saveRestingState();
  engine().log().log("Original;" + std::to_string(originalSortingOrder));
  pickUp(!isSpoon());
  ActionDownEvent.raise();
}

void SpoonDrag::dragStep() {
  if (!held) return;
  DragPiece::dragStep();
}

void SpoonDrag::afterFollow() {
  if (isSpoon()) StirEvent.raise();
}

void SpoonDrag::release() {
  if (!held) return;
  restorePosition();
  held = false;
  restoreSorting();
  if (isSpoon()) stopSpoonEffects();
  hideIndicator();
  startIdlePulse();
  ActionUpEvent.raise();
}

void SpoonDrag::stopSpoonEffects() {
  if (auto* animator = object().getComponent<Animator>()) animator->setEnabled(false);
  stopSound(engine(), names::kIceScraperSound);
}

void SpoonDrag::describe(Schema<SpoonDrag>& s) {
  s.base<DragPiece>();
  s.field("milk", &SpoonDrag::milk);
  // Content keys stay as the scenes spell them: vanila fills vanilla, and isColide fills held.
  // Renaming a member must leave its key alone.
  s.field("vanila", &SpoonDrag::vanilla);
  s.field("sugar", &SpoonDrag::sugar);
  s.field("isColide", &SpoonDrag::held);
  s.field("iceCreamMakingProcess", &SpoonDrag::iceCreamMakingProcess);
}

}  // namespace cr
