// Keeps the native-ad canvas alive across scene loads: the first object with
// this component is kept and becomes `instance`; a later scene's copy destroys
// its own object at creation. The ad manager fills and shows what is under it.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class NAScript : public Component {
 public:
  inline static Ref<NAScript> instance;

  void awake() override;
  static void describe(Schema<NAScript>&) {}
};

}  // namespace cr
