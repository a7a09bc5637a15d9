/*
 * Looks the counter up once at start by its registered type name; each drag step then casts that
 * component to BanknoteTaker and offers it the note.
 */
#include "shell/CashDrag.h"

#include <typeindex>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"

namespace cr {

void CashDrag::start() {
  const TypeInfo* type = engine().registry().find("CashCounter");
  if (!type) return;
  engine().forEachActive([&](SceneObject& o) {
    for (auto& c : o.components()) {
      Component& comp = *c;
      // Compares the exact type, so a subclass of the registered type does not match.
      if (!comp.isBeingRemoved() && std::type_index(typeid(comp)) == type->type) {
        cashCounter = &comp;
        return false;
      }
    }
    return true;
  });
}

void CashDrag::afterFollow() {
  if (auto* taker = dynamic_cast<BanknoteTaker*>(cashCounter.get())) taker->takeBanknote(*this);
}

}  // namespace cr
