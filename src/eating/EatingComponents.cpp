/*
 * Registers the eating step's component types by name.
 */
#include "eating/EatingComponents.h"

#include "eating/CustomerFace.h"
#include "eating/Eating.h"
#include "platform/content/ComponentRegistry.h"

namespace cr {

void registerEatingComponents(ComponentRegistry& r) {
  // requireVisitFields refers to this type by the same string; change both together.
  r.add<Eating>("Eating");
  r.add<CustomerFace>("CustomerFace");
}

}  // namespace cr
