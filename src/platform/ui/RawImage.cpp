/*
 * Registers a raw image's content fields on top of the shared graphic ones.
 */
#include "platform/ui/RawImage.h"

namespace cr {

void RawImage::describe(Schema<RawImage>& s) {
  s.base<Graphic>();
  s.field("texture", &RawImage::texture);
  s.field("uvRect", &RawImage::uvRect, Range::between(-100, 100));
}

}  // namespace cr
