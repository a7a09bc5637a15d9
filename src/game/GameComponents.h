// The game as a whole: every subsystem's component types registered with the
// engine, so scenes can name them, and every subsystem's process-wide state
// cleared, so one process can run many engines one after another (the autoplay's
// visits, the tests). Each folder keeps its own register…Components and
// reset…State beside its components; these two call them all.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace cr {
class ComponentRegistry;
void registerGameComponents(ComponentRegistry& r);
// Call between engines, never while one is running.
void resetGameState();

// The buttons a visit cannot go on without, as (scene, binding): a binding is
// "Type.method" (bound at least once) or "Type.method(arg as JSON)" (bound with
// that argument: each flavour, each decoration tab). The start-up check
// refuses a scene of the build that lacks one.
const std::vector<std::pair<std::string, std::string>>& visitBindings();
}  // namespace cr
