// On each cutting line of the sheet: when the scraper's blade (the child named
// "RollsColider") touches it, the scraper is stopped where it is and the
// process controller forms a roll. A cutting cuts once.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class IceCreamMakingProcess;

class CuttingSpoonCollision : public Component {
 public:
  Ref<IceCreamMakingProcess> iceCreamMakingProcess;

  static constexpr const char* kBladeName = "RollsColider";

  void onTriggerEnter(Collider& other) override;
  // The cut itself, as a touch of `blade` (a scraper's "RollsColider") makes it.
  void cutBy(SceneObject& blade);

  static void describe(Schema<CuttingSpoonCollision>& s);
};

}  // namespace cr
