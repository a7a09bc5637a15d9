// The world-space box around a rectangle of `size` units placed by its `pivot`
// (0..1 from the lower-left corner) under the transform `m`: the world bounds
// sprite renderers and sprite masks report.
#pragma once
#include <algorithm>

#include "platform/core/SceneObject.h"

namespace cr {

inline Rect pivotedWorldBounds(const Affine& m, Vec2 size, Vec2 pivot) {
  float xs[2] = {-pivot.x * size.x, (1 - pivot.x) * size.x};
  float ys[2] = {-pivot.y * size.y, (1 - pivot.y) * size.y};
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (float x : xs)
    for (float y : ys) {
      Vec3 p = m.apply({x, y, 0});
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace cr
