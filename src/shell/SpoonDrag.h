// Drag component of the mixing spoon (named "Spoon") and the scraper. The
// common drag cycle with a held flag `held` (its content key `isColide`): a press while held is ignored,
// and drag steps and releases while not held do nothing. The press takes the
// grip offset first, logs "Original;" with the saved sorting order, and shows
// the "Indicator" only for the scraper. The release of the spoon also stops
// its animator and the "Ice scapper" sound. In each drag step of the spoon,
// after it followed the pointer, StirEvent is raised: the workshop's mixing
// listens to it (process/SpoonMixing.h).
#pragma once
#include "shell/DragPiece.h"

namespace cr {

class IceCreamMakingProcess;

class SpoonDrag : public DragPiece {
 public:
  Ref<SceneObject> milk;  // poured ingredients on the plate, used by the mixing
  Ref<SceneObject> vanilla;
  Ref<SceneObject> sugar;
  bool held = false;  // true while the piece is held
  Ref<IceCreamMakingProcess> iceCreamMakingProcess;
  // Raised in every drag step of the piece named "Spoon", after it followed
  // the pointer and before ActionMoveEvent.
  Notification StirEvent;

  static void describe(Schema<SpoonDrag>& s);

 protected:
  void press() override;
  void dragStep() override;
  void release() override;
  void afterFollow() override;

 private:
  bool isSpoon() const;
  void stopSpoonEffects();
};

}  // namespace cr
