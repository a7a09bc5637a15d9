#include "platform/render/SpriteMask.h"

#include <algorithm>

#include "platform/core/SceneObject.h"

namespace cr {

Rect SpriteMask::worldBounds() const {
  if (!sprite) return {};
  Vec2 sz = sprite->sizeInUnits();
  Affine m = object().localToWorld();
  float xs[2] = {-sprite->pivot.x * sz.x, (1 - sprite->pivot.x) * sz.x};
  float ys[2] = {-sprite->pivot.y * sz.y, (1 - sprite->pivot.y) * sz.y};
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (float x : xs)
    for (float y : ys) {
      Vec3 p = m.apply({x, y, 0});
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
  return {minX, minY, maxX - minX, maxY - minY};
}

void SpriteMask::describe(Schema<SpriteMask>& s) { s.field("sprite", &SpriteMask::sprite); }

}  // namespace cr
