// The ground under the cup in the decoration stage: whatever enters its
// trigger (a sprinkle that missed) is destroyed.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class GroundCollider : public Component {
 public:
  void onTriggerEnter(Collider& other) override;
};

}  // namespace cr
