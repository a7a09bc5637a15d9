/*
 * Binds each order-screen component class to the string it is registered under; the strings are
 * separate from the class names, so renaming a class does not change them.
 */
#include "order/OrderComponents.h"

#include "order/CashCounter.h"
#include "order/CashCounterCollision.h"
#include "order/CharacterHandler.h"
#include "order/LevelSelection.h"
#include "order/WrongTapShake.h"
#include "platform/content/ComponentRegistry.h"

namespace cr {

void registerOrderComponents(ComponentRegistry& r) {
  r.add<LevelSelection>("LevelSelection");
  r.add<CharacterHandler>("CharacterHandler");
  r.add<CashCounter>("CashCounter");
  r.add<CashCounterCollision>("CashCounterCollision");
  r.add<WrongTapShake>("WrongTapShake");
}

}  // namespace cr
