// The game as a whole: every subsystem's component types registered with the
// engine, so scenes can name them. Each folder keeps its own register…Components
// beside its components; this calls them all. The game keeps its state for a
// run in the engine (Engine::state()), so one process can run many engines one
// after another (the autoplay's visits, the tests) with nothing reset by hand.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace cr {
class ComponentRegistry;
void registerGameComponents(ComponentRegistry& r);

// The buttons a visit cannot go on without, as (scene, binding): a binding is
// "Type.method" (bound at least once) or "Type.method(arg as JSON)" (bound with
// that argument: each flavour, each decoration tab). The start-up check
// refuses a scene of the build that lacks one.
const std::vector<std::pair<std::string, std::string>>& visitBindings();
}  // namespace cr
