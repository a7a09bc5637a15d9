// Makes the object's sprite (a sprite renderer, or a UI image) blink forever:
// hidden for a random 0..1 s, shown for a random 0..1 s (game time), and again.
// Used as a hint: the workshop's topping-step next button twinkles until it is
// tapped. The blinking starts whenever the object becomes active.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class BlinkEffect : public Component {
 public:
  float time = 0;  // length of the current phase in seconds

  void onEnable() override;

  static void describe(Schema<BlinkEffect>& s) { s.field("time", &BlinkEffect::time, Range::nonNegative(3600)); }

 private:
  Sequence blink();
  void setAlpha(float a);
};

}  // namespace cr
