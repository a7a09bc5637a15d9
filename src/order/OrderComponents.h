// Registers the order screen's components (LevelSelection, CharacterHandler,
// CashCounter, CashCounterCollision) and clears their process-wide state.
#pragma once

namespace cr {

class ComponentRegistry;

void registerOrderComponents(ComponentRegistry& r);

// Back to a fresh process: the carried order (choosed, flavourSelected).
void resetOrderState();

}  // namespace cr
