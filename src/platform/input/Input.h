// Pointer and keys. Backends push raw events (pixels from the top-left of the
// game view); frame step 3 turns them into the frame's state and routes the
// pointer: UI buttons first, then press / drag / release on the top-most
// enabled collider under the pointer.
#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace cr {

class Engine;
class Component;

enum class Key { Back };

struct InputEvent {
  enum Kind { PointerDown, PointerMove, PointerUp, KeyDown } kind;
  Vec2 pixel;  // top-left origin
  Key key = Key::Back;
};

class Input {
 public:
  explicit Input(Engine& e) : engine_(e) {}
  // Backend side.
  void pointerDown(Vec2 pixel) { queue_.push_back({InputEvent::PointerDown, pixel}); }
  void pointerMove(Vec2 pixel) { queue_.push_back({InputEvent::PointerMove, pixel}); }
  void pointerUp(Vec2 pixel) { queue_.push_back({InputEvent::PointerUp, pixel}); }
  void keyDown(Key k) { queue_.push_back({InputEvent::KeyDown, {}, k}); }

  // Frame step 3.
  void process();

  // Game side (this frame's state). Positions are pixels from the bottom-left.
  bool pointerWentDown() const { return wentDown_; }
  bool pointerWentUp() const { return wentUp_; }
  bool pointerHeld() const { return held_; }
  Vec2 pointerPosition() const { return position_; }
  bool backKeyDown() const { return backDown_; }
  int eventsThisFrame() const { return events_; }

 private:
  Vec2 toScreen(Vec2 pixel) const;
  Engine& engine_;
  std::vector<InputEvent> queue_;
  bool wentDown_ = false, wentUp_ = false, held_ = false, backDown_ = false;
  Vec2 position_;
  int events_ = 0;
};

}  // namespace cr
