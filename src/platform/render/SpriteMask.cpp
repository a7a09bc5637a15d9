/*
 * Reports a mask's world bounds from its sprite's size and pivot under the object's transform, or
 * a default Rect without a sprite.
 */
#include "platform/render/SpriteMask.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/render/SpriteBounds.h"

namespace cr {

Rect SpriteMask::worldBounds() const {
  if (!sprite) return {};
  return pivotedWorldBounds(object().localToWorld(), sprite->sizeInUnits(), sprite->pivot);
}

void SpriteMask::describe(Schema<SpriteMask>& s) { s.field("sprite", &SpriteMask::sprite); }

}  // namespace cr
