// Keeps one background-music object alive across scene loads: the first
// BgSoundController to be created marks its object persistent and becomes the
// instance; a later one (brought by a reloaded scene) destroys its own object.
// The music itself is the object's audio source ("BGSound"); this component
// never plays, stops or changes it. It remembers, for the run, whether the
// player turned the music off (the order screen's music button), so the button
// shows what the music does on every visit.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class BgSoundController : public Component {
 public:
  inline static Ref<BgSoundController> instance;
  static BgSoundController* Instance() { return instance.get(); }

  bool musicOn = true;  // false once the player turned the music off, until turned on again

  void awake() override;
};

}  // namespace cr
