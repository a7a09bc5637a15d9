// A sprite mask: an invisible sprite shape. While it is active and enabled,
// sprites whose mask interaction is "VisibleOutsideMask" are hidden where the
// shape covers them (by the shape's alpha), and "VisibleInsideMask" sprites
// show only there. Sprites with no mask interaction ignore it.
#pragma once
#include "platform/content/Schema.h"
#include "platform/render/SpriteField.h"

namespace cr {

class SpriteMask : public Component {
 public:
  SpriteRef sprite;

  // World-space bounds of the shape (axis-aligned).
  Rect worldBounds() const;
  static void describe(Schema<SpriteMask>& s);
};

}  // namespace cr
