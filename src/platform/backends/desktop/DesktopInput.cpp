/*
 * Sorts SDL events into two kinds: pointer and key events go straight to Input and return None,
 * while lifecycle and window events come back as an Action for the caller to carry out. held_ and
 * fingerDown_ say who owns the single pointer: held_ alone means the mouse, both mean the finger
 * in finger_. Positions pass through toView(), so setWindow() must run first and again after each
 * size change.
 */
#include "platform/backends/desktop/DesktopInput.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/input/Input.h"

namespace cr {

void DesktopInput::setWindow(int windowW, int windowH, int drawableW, int drawableH) {
  // Sizes are raised to at least 1 so the divisions below cannot divide by zero.
  windowW_ = std::max(1, windowW);
  windowH_ = std::max(1, windowH);
  drawableW = std::max(1, drawableW);
  drawableH = std::max(1, drawableH);
  toDrawableX_ = static_cast<float>(drawableW) / static_cast<float>(windowW_);
  toDrawableY_ = static_cast<float>(drawableH) / static_cast<float>(windowH_);
  layout_ = layOutDevice(drawableW, drawableH);
}

// With a 480 x 720 window on a 960 x 1440 drawable both scales are 2, so a click at (100, 50) is
// device pixel (200, 100) before the layout maps it to the view.
Vec2 DesktopInput::toView(float windowX, float windowY) const {
  return layout_.deviceToView({windowX * toDrawableX_, windowY * toDrawableY_});
}

// No event brings a position here, so the release happens at the last one seen. The real button or
// finger release that may follow finds the pointer free and is dropped, so Input gets one release
// per press.
void DesktopInput::releasePointer(Input& input) {
  if (!held_) return;
  if (fingerDown_) input.touchUp(finger_, last_);
  else input.pointerUp(last_);
  held_ = false;
  fingerDown_ = false;
}

DesktopInput::Action DesktopInput::handle(const SDL_Event& ev, Input& input) {
  switch (ev.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: return Action::Quit;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: return Action::Background;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND: return Action::Foreground;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: return Action::DeviceReset;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST: return Action::Background;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED: return Action::Foreground;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: return Action::Resized;
        default: return Action::None;
      }
    case SDL_KEYDOWN:
      // Holding the key down makes repeats, which must not count as further presses.
      if (!ev.key.repeat &&
          (ev.key.keysym.scancode == SDL_SCANCODE_ESCAPE || ev.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
        input.keyDown(Key::Back);
      return Action::None;
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || fingerDown_ || held_)
        return Action::None;
      held_ = true;
      last_ = toView(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
      input.pointerDown(last_);
      return Action::None;
    case SDL_MOUSEMOTION:
      // Moves are passed on with no button held too; they are dropped only while a finger owns the
      // pointer.
      if (ev.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) return Action::None;
      last_ = toView(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
      input.pointerMove(last_);
      return Action::None;
    case SDL_MOUSEBUTTONUP:
      // A release counts only if its press was taken, so Input sees no stray pointerUp.
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || fingerDown_ || !held_)
        return Action::None;
      held_ = false;
      last_ = toView(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
      input.pointerUp(last_);
      return Action::None;
    case SDL_FINGERDOWN:
      if (held_) return Action::None;  // one pointer: later fingers (or a held mouse) win nothing
      held_ = fingerDown_ = true;
      finger_ = ev.tfinger.fingerId;
      // SDL gives finger positions as fractions of the window, so 0.5 across a 480 wide window is
      // 240 before toView().
      last_ = toView(ev.tfinger.x * static_cast<float>(windowW_), ev.tfinger.y * static_cast<float>(windowH_));
      input.touchDown(finger_, last_);
      return Action::None;
    case SDL_FINGERMOTION:
      if (!fingerDown_ || ev.tfinger.fingerId != finger_) return Action::None;
      last_ = toView(ev.tfinger.x * static_cast<float>(windowW_), ev.tfinger.y * static_cast<float>(windowH_));
      input.touchMove(finger_, last_);
      return Action::None;
    case SDL_FINGERUP:
      if (!fingerDown_ || ev.tfinger.fingerId != finger_) return Action::None;
      held_ = fingerDown_ = false;
      last_ = toView(ev.tfinger.x * static_cast<float>(windowW_), ev.tfinger.y * static_cast<float>(windowH_));
      input.touchUp(finger_, last_);
      return Action::None;
    default: return Action::None;
  }
}

}  // namespace cr
