// On a flavour button: a tap while its button is off (not the flavour the
// customer asked for, or no order yet) gives a gentle "not this one": the
// button wobbles sideways for `seconds` and the soft `sound` plays. Nothing
// else happens; the button stays off. A tap while it shakes starts the shake
// again from the same rest place, and the button ends every shake exactly
// where it stood, so quick taps never walk it away.
//
// It takes the pointer (UiPointerTarget) only while the button on its object
// is off, with the button's own hit area and drawing order, so a working
// button gets its taps as before.
#pragma once
#include <string>

#include "platform/content/Schema.h"
#include "platform/input/UiPointerTarget.h"

namespace cr {

class Button;

class WrongTapShake : public Component, public UiPointerTarget {
 public:
  float amplitude = 14;  // canvas units at the first swing; the swings die down
  float seconds = 0.36f;
  int swings = 3;  // full left-right swings in one shake
  std::string sound = "Boop";

  bool shaking() const { return shaking_; }
  // Shakes and plays the sound now (what a tap on the off button does).
  void nudge();

  // UiPointerTarget.
  bool uiHitTest(Vec2 screen) const override;
  UiOrder uiOrder() const override;
  void onUiPointerDown() override { pressed_ = true; }
  void onUiPointerUp(bool over) override;

  void update() override;
  void onDisable() override;
  static void describe(Schema<WrongTapShake>& s);

 private:
  Button* button() const;
  void settle();

  bool pressed_ = false;
  bool shaking_ = false;
  float t_ = 0;
  Vec3 rest_;
};

}  // namespace cr
