// Keeps one background-music object alive across scene loads: the first
// BgSoundController to be created marks its object persistent and becomes the
// instance; a later one (brought by a reloaded scene) destroys its own object.
// The music itself is the object's audio source ("BGSound"); this component
// never plays, stops or changes it.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class BgSoundController : public Component {
 public:
  inline static Ref<BgSoundController> instance;
  static BgSoundController* Instance() { return instance.get(); }

  void awake() override;
};

}  // namespace cr
