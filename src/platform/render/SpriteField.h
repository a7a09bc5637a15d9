// Sprite fields in content: a sprite name ("order/customer_1") read through the
// engine's assets; a missing file fails the load.
#pragma once
#include "platform/content/Schema.h"
#include "platform/render/Sprite.h"

namespace cr {

template <>
struct FieldTraits<SpriteRef> {
  static void load(SpriteRef& out, const json& v, LoadContext& ctx);
  static void remap(SpriteRef&, const RemapTable&) {}
};

}  // namespace cr
