/*
 * Turns a tap on a switched-off button into a short sideways wobble with a sound. The hit test and
 * drawing order come from the button on the same object; a press and a release over it lead to
 * nudge(), update() then moves the object each frame, and settle() puts it back.
 */
#include "order/WrongTapShake.h"

#include <cmath>
#include <numbers>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"

namespace cr {

void WrongTapShake::describe(Schema<WrongTapShake>& s) {
  s.field("amplitude", &WrongTapShake::amplitude, Range::nonNegative(200));
  s.field("seconds", &WrongTapShake::seconds, Range::positive(5));
  s.field("swings", &WrongTapShake::swings, Range::between(1, 20));
  s.field("sound", &WrongTapShake::sound);
}

Button* WrongTapShake::button() const { return object().getComponent<Button>(); }

bool WrongTapShake::uiHitTest(Vec2 screen) const {
  Button* b = button();
  if (!b || (b->enabled() && b->interactable)) return false;  // a working button takes its own taps
  return b->uiHitTest(screen);
}

UiOrder WrongTapShake::uiOrder() const {
  Button* b = button();
  return b ? b->uiOrder() : UiOrder{};
}

void WrongTapShake::onUiPointerUp(bool over) {
  bool tapped = pressed_ && over;
  pressed_ = false;
  if (tapped) nudge();
}

void WrongTapShake::nudge() {
  // The rest place is where the button stands when no shake runs; a shake
  // started over a running one keeps it.
  if (!shaking_) rest_ = object().localPosition();
  shaking_ = true;
  t_ = 0;
  playSound(engine(), sound);
}

void WrongTapShake::update() {
  if (!shaking_) return;
  t_ += engine().time().deltaTime;
  if (t_ >= seconds) {
    settle();
    return;
  }
  // With the defaults, at t_ = 0.03 u is 1/12, the sine is at its first peak of 1 and dx is 14 *
  // 11/12, about 12.8.
  float u = t_ / seconds;
  float dx = amplitude * (1 - u) * std::sin(2 * std::numbers::pi_v<float> * static_cast<float>(swings) * u);
  object().setLocalPosition({rest_.x + dx, rest_.y, rest_.z});
}

void WrongTapShake::settle() {
  // The check matters because rest_ is set only by nudge(): disabling an idle button would
  // otherwise move it to an old or zero position.
  if (shaking_) object().setLocalPosition(rest_);
  shaking_ = false;
  t_ = 0;
}

void WrongTapShake::onDisable() {
  pressed_ = false;
  settle();
}

}  // namespace cr
