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

// While one lives, the hit tests above on its engine share one draw order,
// made at the first of them, instead of making it again at each: for a run of
// questions about a scene that nothing changes meanwhile.
class UiRaycastBatch {
 public:
  explicit UiRaycastBatch(Engine& e);
  ~UiRaycastBatch();
  UiRaycastBatch(const UiRaycastBatch&) = delete;
  UiRaycastBatch& operator=(const UiRaycastBatch&) = delete;
  struct State;  // the shared draw order, kept in UiRaycast.cpp

 private:
  State* state_;
};

}  // namespace cr
