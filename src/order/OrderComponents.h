// Registers the order screen's components (LevelSelection, CharacterHandler,
// CashCounter, CashCounterCollision, WrongTapShake) and clears their
// process-wide state.
#pragma once

namespace cr {

class ComponentRegistry;

void registerOrderComponents(ComponentRegistry& r);

// Back to a fresh process: the carried order (the customer who ordered and
// the tapped flavour, held by LevelSelection).
void resetOrderState();

}  // namespace cr
