// Which UI graphic is on top at a screen point: canvases from the top of the
// draw order down, each canvas's elements from last to first, counting only
// active, enabled graphics that take the pointer (raycastTarget). A button
// under another canvas's panel is covered by it.
#pragma once
#include "platform/core/Math.h"

namespace cr {

class Engine;
class Graphic;
class SceneObject;

// The top-most pointer-taking graphic at a game-view pixel (bottom-left origin); nullptr when none.
Graphic* uiRaycast(Engine& e, Vec2 screen);
// Whether the point is on `owner`'s subtree before any other pointer-taking graphic.
bool uiReachesFirst(Engine& e, Vec2 screen, const SceneObject& owner);

}  // namespace cr
