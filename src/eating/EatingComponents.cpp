#include "eating/EatingComponents.h"

#include "eating/Eating.h"
#include "menus/RateUsPopup.h"
#include "platform/content/ComponentRegistry.h"

namespace cr {

void registerEatingComponents(ComponentRegistry& r) {
  r.add<Eating>("Eating");
  r.add<RateUsPopup>("RateUsPopup");
}

}  // namespace cr
