// Keeps the native-ad canvas alive across scene loads: the first object with
// this component is kept in the engine's state (`keptInstance<NAScript>(e)`); a later scene's copy destroys
// its own object at creation. The ad manager fills and shows what is under it.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class NAScript : public Component {
 public:
  void awake() override;
  static void describe(Schema<NAScript>&) {}
};

}  // namespace cr
