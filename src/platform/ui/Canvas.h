// A screen-space canvas: the root of a UI tree. The engine keeps a root canvas
// (one with no canvas above it) at the main camera's centre, unrotated, and
// scaled so that one canvas unit is the screen's share of its reference
// resolution (CanvasScaler; without one, one unit is one game-view pixel).
// UI elements are ordinary child transforms, so canvas-unit local positions and
// world-space tweens both work on them. A canvas sorts with the sprites by its
// sorting layer, then its sorting order; its elements draw in hierarchy order.
// A canvas under another canvas draws as part of it unless `overrideSorting`.
#pragma once
#include <string>

#include "platform/content/Schema.h"
#include "platform/ui/CanvasScaler.h"

namespace cr {

class Canvas : public Component {
 public:
  std::string sortingLayer = "Default";
  int sortingOrder = 0;
  bool overrideSorting = false;

  // No enabled canvas above this one.
  bool isRootCanvas() const;
  // Game-view pixels per canvas unit as the screen is now.
  float scaleFactor() const;
  // The visible area in canvas units (game view size / scale factor).
  Vec2 canvasSize() const;
  // Places and scales a root canvas to the camera now (nested canvases are left alone).
  void fit();

  void awake() override { fit(); }
  void onEnable() override { fit(); }
  void update() override { fit(); }
  static void describe(Schema<Canvas>& s);
};

}  // namespace cr
