// Makes the object's sprite blink forever: hidden for a random 0..1 s, shown
// for a random 0..1 s (game time), then a new blink sequence starts.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class BlinkEffect : public Component {
 public:
  float time = 0;  // length of the current phase in seconds

  void start() override;

  static void describe(Schema<BlinkEffect>& s) { s.field("time", &BlinkEffect::time); }

 private:
  Sequence blink();
  void setAlpha(float a);
};

}  // namespace cr
