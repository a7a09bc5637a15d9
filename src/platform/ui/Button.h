// A UI button: its hit area is its target graphic's rectangle (by default the
// image on the same object). A press that begins on it and ends on it raises
// `onClick` (content-bound hooks and code listeners) when the button is
// interactable; a button that is not interactable still takes the pointer, so
// nothing under it is pressed, but does nothing. The target graphic is tinted
// by the state: normal, pressed, or not interactable. The input module routes
// the pointer to it (UiPointerTarget) before any world collider; a button
// covered by another UI graphic that takes the pointer is not hit there.
#pragma once
#include "platform/content/Schema.h"
#include "platform/input/UiPointerTarget.h"
#include "platform/ui/Graphic.h"

namespace cr {

class Button : public Component, public UiPointerTarget {
 public:
  bool interactable = true;
  Callbacks onClick;
  Ref<Graphic> targetGraphic;  // empty: the first graphic on the button's object
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Raises onClick now when interactable and active; returns whether it did.
  bool click();
  // The graphic whose rectangle is the hit area (nullptr: the button cannot be hit).
  Graphic* graphic() const;
  // Whether a game-view pixel (bottom-left origin) is inside the hit area.
  bool hitTest(Vec2 screen) const;

  // The pointer, as the input module routes it: a press began on the button;
  // the pointer was released, over the button or elsewhere (a release over it
  // after a press on it clicks).
  void pointerDown();
  void pointerUp(bool overButton);
  bool pressed() const { return pressed_; }

  // UiPointerTarget.
  bool uiHitTest(Vec2 screen) const override;
  UiOrder uiOrder() const override;
  void onUiPointerDown() override { pointerDown(); }
  void onUiPointerUp(bool over) override { pointerUp(over); }
  // Sets the target graphic's tint from the state (the renderer calls it before drawing).
  void refreshTint();

  void onEnable() override { refreshTint(); }
  void onDisable() override;
  void update() override { refreshTint(); }
  static void describe(Schema<Button>& s);

 private:
  bool pressed_ = false;
};

}  // namespace cr
