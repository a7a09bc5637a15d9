/*
 * Binds each promo component class to its type name in the given registry, and keeps no state
 * itself.
 */
#include "promo/PromoComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "promo/IconAdSlot.h"
#include "promo/ScaleIcons.h"
#include "promo/ServerIconAD.h"

namespace cr {

void registerPromoComponents(ComponentRegistry& r) {
  r.add<ServerIconAD>("ServerIconAD");
  r.add<IconAdSlot>("IconAdSlot");
  r.add<ScaleIcons>("ScaleIcons");
}

}  // namespace cr
