// Registers every game component type with the engine, so scenes can name them.
#pragma once

namespace cr {
class ComponentRegistry;
void registerGameComponents(ComponentRegistry& r);
}  // namespace cr
