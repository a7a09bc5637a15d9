#include "eating/EatingComponents.h"

#include "eating/Eating.h"
#include "platform/content/ComponentRegistry.h"

namespace cr {

void registerEatingComponents(ComponentRegistry& r) {
  r.add<Eating>("Eating");
}

void resetEatingState() {}

}  // namespace cr
