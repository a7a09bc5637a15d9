/*
 * Works out where an image's sprite lands inside its rectangle, and the rectangle's size from the
 * sprite.
 */
#include "platform/ui/Image.h"

namespace cr {

Rect Image::drawRect() const {
  Rect r = localRect();
  if (!preserveAspect || !sprite || sprite->w <= 0 || sprite->h <= 0 || type == ImageType::Sliced ||
      type == ImageType::Tiled)
    return r;
  float aspect = static_cast<float>(sprite->w) / static_cast<float>(sprite->h);
  float w = r.w, h = r.h;
  // Shrinks the side that is too long. A square sprite in a 200 x 100 rectangle has w / h = 2 > 1,
  // so w becomes 100, and a pivot of 0.5 leaves 50 free on each side.
  if (w / h > aspect) w = h * aspect;
  else h = w / aspect;
  return {r.x + (r.w - w) * pivot.x, r.y + (r.h - h) * pivot.y, w, h};
}

void Image::setNativeSize() {
  if (!sprite) return;
  // At 50 pixels per unit this is 2, so a sprite 64 pixels wide gets 128 canvas units.
  float unitsPerPixel = 100.0f / sprite->pixelsPerUnit;
  size = {static_cast<float>(sprite->w) * unitsPerPixel, static_cast<float>(sprite->h) * unitsPerPixel};
}

void Image::describe(Schema<Image>& s) {
  s.base<Graphic>();
  s.field("sprite", &Image::sprite);
  s.field("imageType", &Image::type);  // "type" names the component in content
  s.field("fillMethod", &Image::fillMethod);
  s.field("fillOrigin", &Image::fillOrigin, Range::between(0, 3));
  s.field("fillClockwise", &Image::fillClockwise);
  s.field("fillAmount", &Image::fillAmount, Range::unit());
  s.field("preserveAspect", &Image::preserveAspect);
}

}  // namespace cr
