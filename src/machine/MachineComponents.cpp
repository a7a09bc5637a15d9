/*
 * Registers the machine step's two component classes under the type names by which the registry
 * knows them.
 */
#include "machine/MachineComponents.h"

#include "machine/IceCreamMaking.h"
#include "machine/MakingMachineCollision.h"
#include "platform/content/ComponentRegistry.h"

namespace cr {

void registerMachineComponents(ComponentRegistry& r) {
  r.add<IceCreamMaking>("IceCreamMaking");
  r.add<MakingMachineCollision>("MakingMachineCollision");
}

}  // namespace cr
