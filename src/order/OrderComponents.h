// Registers the order screen's components (LevelSelection, CharacterHandler,
// CashCounter, CashCounterCollision, WrongTapShake). The order they carry to
// the next scenes is the run's OrderState (OrderState.h), in the engine's state.
#pragma once

namespace cr {

class ComponentRegistry;

void registerOrderComponents(ComponentRegistry& r);

}  // namespace cr
