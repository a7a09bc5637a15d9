// Pointer and keys. Backends push raw events (pixels from the top-left of the
// game view; the banner's strip and the bars around the view lie outside it,
// see DeviceLayout.h); frame step 3 turns them into the frame's state and
// routes the one pointer (the mouse, or the first finger down):
//   1. a press goes first, at its point on the device, to the ad networks'
//      overlays (a full-screen ad takes every tap, the banner those on its
//      strip; a press they take, and its release, never reach the game); for
//      0.5 s of real time after a card has gone every press is dropped, so a
//      burst of taps on its close button reaches neither the game nor an ad;
//   (while the grown-up check asks, the ads are skipped, and the back key goes
//   to the check, which it closes, never to the game);
//   then a press outside the view (the strip, the bars, off the device) is
//   dropped whole: no flag, no target, no release;
//   2. then to the top-most UI target under it (UiPointerTarget: buttons);
//      a press on a UI graphic that takes the pointer (a popup's shade, a panel)
//      with no button there goes no further;
//   3. else to the top-most enabled collider under it in drawing order (the
//      sprite on the collider's object: sorting layer, then sorting order, ties
//      to the later one in scene order; objects without a sprite rank lowest).
//      Every component of that object gets onPointerDown; on every later frame
//      while the pointer is held, moved or not, onPointerDrag; when it is
//      released, wherever it is, onPointerUp once. A component removed during
//      the press gets nothing more; the object's other components still do.
// The pointer-went-down / held / position queries report the pointer as it is,
// whatever took the press (except an ad). Back is a key-down-this-frame flag.
#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace cr {

class Engine;
class Component;
class SceneObject;

enum class Key { Back };

struct InputEvent {
  enum Kind { PointerDown, PointerMove, PointerUp, KeyDown } kind;
  Vec2 pixel;  // top-left origin
  Key key = Key::Back;
};

class Input {
 public:
  explicit Input(Engine& e) : engine_(e) {}
  // Backend side: the mouse (or any single pointer).
  void pointerDown(Vec2 pixel) { queue_.push_back({InputEvent::PointerDown, pixel}); }
  void pointerMove(Vec2 pixel) { queue_.push_back({InputEvent::PointerMove, pixel}); }
  void pointerUp(Vec2 pixel) { queue_.push_back({InputEvent::PointerUp, pixel}); }
  // Backend side: touch fingers by id. The first finger down is the pointer
  // until it lifts; other fingers are ignored.
  void touchDown(long long finger, Vec2 pixel);
  void touchMove(long long finger, Vec2 pixel);
  void touchUp(long long finger, Vec2 pixel);
  void keyDown(Key k) { queue_.push_back({InputEvent::KeyDown, {}, k}); }

  // Frame step 3.
  void process();
  // Real seconds after a full-screen ad card has gone during which presses are dropped.
  static constexpr double kAfterCardSeconds = 0.5;

  // Game side (this frame's state). Positions are pixels from the bottom-left.
  bool pointerWentDown() const { return wentDown_; }
  bool pointerWentUp() const { return wentUp_; }
  bool pointerHeld() const { return held_; }
  Vec2 pointerPosition() const { return position_; }
  bool backKeyDown() const { return backDown_; }
  int eventsThisFrame() const { return events_; }
  // What holds the current press: a world object (its collider was hit), a UI
  // target, or neither.
  SceneObject* pressedObject() const { return pressedObject_.get(); }
  Component* pressedUiTarget() const { return uiTarget_.get(); }
  // Whether the current (or last) press began on a UI graphic that takes the
  // pointer with no button there (a popup's shade or panel).
  bool pressOnUiPanel() const { return pressOnUiPanel_; }

 private:
  Vec2 toScreen(Vec2 pixel) const;
  bool offerToAds(Vec2 pixel);
  bool gateAsking() const;
  bool adCardShowing() const;
  bool insideView(Vec2 pixel) const;
  bool onDevice(Vec2 pixel) const;
  void beginPress();
  void endPress();
  Engine& engine_;
  std::vector<InputEvent> queue_;
  bool wentDown_ = false, wentUp_ = false, held_ = false, backDown_ = false;
  bool adHolds_ = false;  // an ad network took the current press
  double lastCardAt_ = -1;
  bool pressOnUiPanel_ = false;  // real time a full-screen card was last on screen
  Vec2 position_;
  int events_ = 0;
  long long finger_ = -1;  // the finger acting as the pointer, -1: none
  Ref<SceneObject> pressedObject_;
  Ref<Component> uiTarget_;
};

}  // namespace cr
