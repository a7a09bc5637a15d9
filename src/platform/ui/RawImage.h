// A UI element that shows a whole texture (such as one decoded at run time)
// over its rectangle, with a colour and the part of the texture to show
// (`uvRect`, 0..1 from the lower-left).
#pragma once
#include "platform/render/SpriteField.h"
#include "platform/ui/Graphic.h"

namespace cr {

// A rectangle in content: [x, y, width, height].
template <>
struct FieldTraits<Rect> {
  static void load(Rect& out, const json& v, LoadContext& ctx) {
    float f[4] = {0, 0, 0, 0};
    detail::floats(v, ctx, f, 4, 4, "[x, y, width, height]");
    out = {f[0], f[1], f[2], f[3]};
  }
  static void remap(Rect&, const RemapTable&) {}
};

class RawImage : public Graphic {
 public:
  TextureRef texture;
  Rect uvRect{0, 0, 1, 1};

  static void describe(Schema<RawImage>& s);
};

}  // namespace cr
