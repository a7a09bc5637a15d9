/*
 * Fits a rectangle of a given aspect into a window by keeping the side that limits it, and shifts
 * points to its corner.
 */
#include "platform/backends/desktop/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace cr {

Letterbox fitLetterbox(int windowW, int windowH, float aspect) {
  windowW = std::max(1, windowW);
  windowH = std::max(1, windowH);
  Letterbox b;
  // 1000 x 720 is 1.39, wider than 2:3, so h stays 720, w becomes 480 and x is 260.
  if (static_cast<float>(windowW) / static_cast<float>(windowH) > aspect) {
    b.h = windowH;
    b.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(windowH) * aspect)));
  } else {
    b.w = windowW;
    b.h = std::max(1, static_cast<int>(std::lround(static_cast<float>(windowW) / aspect)));
  }
  b.x = (windowW - b.w) / 2;
  b.y = (windowH - b.h) / 2;
  return b;
}

Vec2 windowToView(const Letterbox& box, Vec2 windowPx) {
  return {windowPx.x - static_cast<float>(box.x), windowPx.y - static_cast<float>(box.y)};
}

}  // namespace cr
