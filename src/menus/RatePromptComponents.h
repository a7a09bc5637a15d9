// Registers the rating prompt's components (RateGame, RateGameSettings,
// StarsPopup, YesNoPopup) and clears its process-wide state.
#pragma once

namespace cr {

class ComponentRegistry;

void registerRatePromptComponents(ComponentRegistry& r);

// Forgets the kept controller, so a new engine makes its own.
void resetRatePromptState();

}  // namespace cr
