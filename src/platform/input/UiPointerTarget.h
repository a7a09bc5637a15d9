// A UI element that takes the pointer before any world collider (a button).
// Implement it on a Component: the input module finds the targets among the
// enabled components of active objects when a press begins, asks the top-most
// one (highest uiOrder(), then the last in scene order) that hits, and a press
// taken there never reaches the colliders underneath.
#pragma once
#include "platform/core/Math.h"

namespace cr {

// Drawing order of a target: sorting layer index of its canvas (as
// sortingLayerIndex gives it), then the canvas's sorting order; higher on top.
struct UiOrder {
  int layer = 0;
  int order = 0;
  auto operator<=>(const UiOrder&) const = default;
};

class UiPointerTarget {
 public:
  virtual ~UiPointerTarget() = default;
  // Whether a game-view point (pixels from the bottom-left) lands on it now.
  // A target that is shown but not interactable should still say yes: it
  // covers what is under it.
  virtual bool uiHitTest(Vec2 screen) const = 0;
  virtual UiOrder uiOrder() const = 0;
  // A press began on this target.
  virtual void onUiPointerDown() = 0;
  // That press ended; `over`: the pointer was over the target when released.
  virtual void onUiPointerUp(bool over) = 0;
};

}  // namespace cr
