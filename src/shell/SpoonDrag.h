// Drag component of the mixing spoon (named "Spoon") and the scraper. The
// common drag cycle with a held flag `isColide`: a press while held is ignored,
// and drag steps and releases while not held do nothing. The press takes the
// grip offset first, logs "Original;" with the saved sorting order, and shows
// the "Indicator" only for the scraper. The release of the spoon also stops
// its animator and the "Ice scapper" sound. The spoon's mixing in the drag
// step belongs to the workshop and is added through afterFollow().
#pragma once
#include "shell/DragPiece.h"

namespace cr {

class IceCreamMakingProcess;

class SpoonDrag : public DragPiece {
 public:
  Ref<SceneObject> milk;  // poured ingredients on the plate, used by the mixing
  Ref<SceneObject> vanila;
  Ref<SceneObject> sugar;
  bool isColide = false;  // true while the piece is held
  Ref<IceCreamMakingProcess> iceCreamMakingProcess;

  static constexpr const char* kSpoonName = "Spoon";

  static void describe(Schema<SpoonDrag>& s);

 protected:
  void press() override;
  void dragStep() override;
  void release() override;
  // The spoon's mixing (src/process/SpoonMixing), for the piece named "Spoon" only.
  void afterFollow() override;

 private:
  bool isSpoon() const;
  void stopSpoonEffects();
};

}  // namespace cr
