// The game as a whole: every subsystem's component types registered with the
// engine, so scenes can name them, and every subsystem's process-wide state
// cleared, so one process can run many engines one after another (the autoplay's
// visits, the tests). Each folder keeps its own register…Components and
// reset…State beside its components; these two call them all.
#pragma once

namespace cr {
class ComponentRegistry;
void registerGameComponents(ComponentRegistry& r);
// Call between engines, never while one is running.
void resetGameState();
}  // namespace cr
