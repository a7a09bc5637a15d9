// Sprite and texture fields in content: an art name ("order/customer_1") read
// through the engine's assets; a missing or unreadable file fails the load.
// A texture field takes the whole picture of that art file.
#pragma once
#include "platform/content/Schema.h"
#include "platform/render/Sprite.h"

namespace cr {

template <>
struct FieldTraits<SpriteRef> {
  static void load(SpriteRef& out, const json& v, LoadContext& ctx);
  static void remap(SpriteRef&, const RemapTable&) {}
};

template <>
struct FieldTraits<TextureRef> {
  static void load(TextureRef& out, const json& v, LoadContext& ctx);
  static void remap(TextureRef&, const RemapTable&) {}
};

}  // namespace cr
