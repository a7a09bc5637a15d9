// Turns SDL events into the engine's raw input and into what the window loop
// must do. One pointer: the mouse's left button, or the first finger down (its
// later fingers are ignored until it lifts); the mouse events SDL makes up from
// touches are dropped, so each touch counts once. Escape and the Android back
// key are the back key. Leaving for the background (app events, a minimised
// window, lost focus) and coming back are reported so the loop can hold sound
// and the frame clock.
#pragma once
#include "platform/render/DeviceLayout.h"

union SDL_Event;

namespace cr {

class Input;

class DesktopInput {
 public:
  enum class Action { None, Quit, Background, Foreground, Resized, DeviceReset };

  // The window's size in its own coordinates (events) and in drawable pixels;
  // the drawable is the device, laid out as the engine lays it out.
  void setWindow(int windowW, int windowH, int drawableW, int drawableH);
  const DeviceLayout& layout() const { return layout_; }
  Action handle(const SDL_Event& ev, Input& input);
  // A held pointer let go (going to the background must not leave a piece held).
  void releasePointer(Input& input);
  bool pointerHeld() const { return held_; }

 private:
  Vec2 toView(float windowX, float windowY) const;
  DeviceLayout layout_;
  float toDrawableX_ = 1, toDrawableY_ = 1;
  int windowW_ = 1, windowH_ = 1;
  bool held_ = false;
  bool fingerDown_ = false;
  long long finger_ = 0;
  Vec2 last_;
};

}  // namespace cr
