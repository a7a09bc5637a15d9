/*
 * Ties the process's component classes to the names under which they can be looked up. The names
 * are plain strings, so renaming a class does not change its key, and a new component needs a line
 * here.
 */
#include "process/ProcessComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "process/CupCollision.h"
#include "process/CuttingSpoonCollision.h"
#include "process/FlavorHandling.h"
#include "process/GroundCollider.h"
#include "process/IceCreamMakingProcess.h"
#include "process/RollToppings.h"
#include "process/ScrapeAssist.h"

namespace cr {

void registerProcessComponents(ComponentRegistry& r) {
  r.add<IceCreamMakingProcess>("IceCreamMakingProcess");
  r.add<RollToppings>("RollToppings");
  r.add<CuttingSpoonCollision>("CuttingSpoonCollision");
  r.add<ScrapeAssist>("ScrapeAssist");
  r.add<CupCollision>("CupCollision");
  r.add<GroundCollider>("GroundCollider");
  r.add<FlavorHandling>("FlavorHandling");
}

}  // namespace cr
