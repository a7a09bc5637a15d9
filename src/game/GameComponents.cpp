#include "game/GameComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "promo/PromoComponents.h"

namespace cr {

// Each subsystem registers its own types; add a line here when a folder gains one.
void registerGameComponents(ComponentRegistry& r) {
  registerPromoComponents(r);
}

}  // namespace cr
