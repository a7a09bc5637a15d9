// The drag cycle shared by every draggable piece (MakingItemsDrag, CashDrag,
// RollsDrag, SpoonDrag). A press on the piece's collider picks it up: its
// resting position and sorting order are saved, its idle pulse is paused, it
// turns opaque white, the "Indicator" drop hint shows, it draws on layer
// "Canvas" at order 10, "DragSound" plays and the grip offset is kept. Every
// frame of the press it follows the pointer at z 0. The release always puts it
// back where it was (no tween), on layer "Default" with its old order, hides
// the hint and starts a new idle pulse. A target takes a piece during the drag
// by removing its drag component, so the release never reaches it.
//
// The common forms are press(), dragStep() and release(); each component
// overrides the ones it changes and composes them from the steps below.
// A missing "Indicator", "DragSound", camera or sprite skips that step (with
// one warning per piece), so a piece never stops working over bad content.
#pragma once
#include "platform/content/Schema.h"
#include "platform/core/Notification.h"

namespace cr {

class SpriteRenderer;

class DragPiece : public Component {
 public:
  Vec3 screenPoint;              // never assigned: its z (0) is the depth of every screen-to-world conversion
  Vec3 offset;                   // piece position minus the pointer's world point at the press
  Notification ActionDownEvent;  // raised at the end of the press
  Notification ActionMoveEvent;  // raised at the end of every drag step
  Notification ActionUpEvent;    // raised at the end of the release
  Vec3 originalPosition;         // world position at the press
  int originalSortingOrder = 0;  // sprite's sorting order at the press

  static constexpr Color kHeldColor{1, 1, 1, 1};
  // The idle pulse glows: out to a warm sunny tint and back within each second
  // (a tint of the kit's sun colour; a gray would read as switched off).
  static constexpr Color kIdleGlow{1.0f, 0.9f, 0.62f, 1};
  static constexpr float kIdlePulseSeconds = 1.0f;
  static constexpr int kHeldSortingOrder = 10;

  void onPointerDown() override { press(); }
  void onPointerDrag() override { dragStep(); }
  void onPointerUp() override { release(); }

  static void describe(Schema<DragPiece>& s);

 protected:
  virtual void press();
  virtual void dragStep();
  virtual void release();
  // What a component adds to the drag step, after following the pointer and
  // before the move event.
  virtual void afterFollow() {}

  void saveRestingState();                 // press steps 1-2
  void pickUp(bool showIndicator = true);  // press steps 3-7
  void takeOffset();                       // press step 8
  void followPointer();                    // drag steps 1-2
  void restorePosition();                  // release step 1
  void restoreSorting();                   // release step 2
  void hideIndicator();                    // release step 3
  void startIdlePulse();                   // release step 4

  SpriteRenderer* sprite();
  SpriteRenderer* indicator();

 private:
  bool pointerWorld(Vec3& out);
  void warnOnce(unsigned bit, const std::string& what);
  unsigned warned_ = 0;
};

}  // namespace cr
