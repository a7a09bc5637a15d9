// Registers the engine's own component types (sprite renderer, camera, UI
// parts, audio source, colliders, ...) so that content can name them.
#pragma once

namespace cr {
class ComponentRegistry;
void registerBuiltinComponents(ComponentRegistry& r);
}  // namespace cr
