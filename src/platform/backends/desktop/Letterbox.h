// The game view inside the window: the largest 2:3 (portrait) rectangle that
// fits, centred, with black bars around it; and window pixels to game-view
// pixels for the pointer.
#pragma once
#include "platform/core/Math.h"

namespace cr {

struct Letterbox {
  int x = 0, y = 0, w = 1, h = 1;  // in the window's drawable pixels
};

// `aspect` is width / height of the game view.
Letterbox fitLetterbox(int windowW, int windowH, float aspect = 2.0f / 3.0f);
// A point in the window's drawable pixels (top-left origin) to game-view pixels
// (top-left origin); points on the bars land outside 0..w / 0..h.
Vec2 windowToView(const Letterbox& box, Vec2 windowPx);

}  // namespace cr
