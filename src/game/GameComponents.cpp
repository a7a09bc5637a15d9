#include "game/GameComponents.h"

#include "platform/content/ComponentRegistry.h"

namespace cr {

// Each subsystem registers its own types; add a line here when a folder gains one.
void registerGameComponents(ComponentRegistry& r) { (void)r; }

}  // namespace cr
