/*
 * Reads sprite and texture fields from content and gives a sprite renderer its drawn size, world
 * bounds and content schema. A texture field loads through the sprite loader, so both share its
 * checks before the whole picture is fetched by the sprite's name. Bounds build on the drawn size,
 * which comes from the sprite or from the `size` field depending on the draw mode.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/content/Checks.h"
#include "platform/render/SpriteBounds.h"

#include <algorithm>
#include <cmath>

#include "platform/content/ContentPath.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Assets.h"

namespace cr {

void FieldTraits<SpriteRef>::load(SpriteRef& out, const json& v, LoadContext& ctx) {
  // Null is a valid value and clears the field; it is not reported as a missing sprite.
  if (v.is_null()) {
    out = nullptr;
    return;
  }
  if (!v.is_string()) ctx.fail("expected a sprite name, got " + std::string(v.type_name()));
  std::string name = v.get<std::string>();
  // The name is checked before the assets are asked about it, so a path leading out of the art
  // folder is never looked up.
  if (!isSafeContentName(name))
    ctx.fail("sprite name '" + name + "' must stay inside content/art (no '..', no absolute paths)");
  if (!ctx.engine().assets().spriteExists(name)) ctx.fail("no sprite '" + name + "' in content/art");
  out = ctx.engine().assets().sprite(name);
  if (!out) ctx.fail("sprite '" + name + "' could not be read");
}

void FieldTraits<TextureRef>::load(TextureRef& out, const json& v, LoadContext& ctx) {
  SpriteRef s;
  FieldTraits<SpriteRef>::load(s, v, ctx);
  // A texture field maps the whole texture: an atlas sprite's own pixels, not its page.
  out = s ? ctx.engine().assets().texture(s->name) : nullptr;
  if (s && !out) ctx.fail("sprite '" + s->name + "' could not be read");
}

// The numbers must rise in the same order as sortingLayerNames(), so a new layer has to be added
// in both places.
int sortingLayerIndex(const std::string& layer) {
  if (layer == "Default") return 0;
  if (layer == "Canvas") return 1;
  if (layer == "Background") return -1;
  return 0;
}

const std::vector<std::string>& sortingLayerNames() {
  static const std::vector<std::string> names = {"Background", "Default", "Canvas"};
  return names;
}

// A misspelt layer would draw on "Default": a popup behind the menu that still takes the taps.
ValueCheck sortingLayerCheck() { return checks::oneOf(sortingLayerNames(), "sorting layer"); }

Vec2 SpriteRenderer::drawnSize() const {
  // Sliced and tiled drawing take `size` even with no sprite. Simple drawing divides pixels by
  // pixelsPerUnit: 200 x 50 pixels at 100 give 2 x 0.5 units.
  if (drawMode != DrawMode::Simple) return size;
  return sprite ? sprite->sizeInUnits() : Vec2{0, 0};
}

Rect SpriteRenderer::worldBounds() const {
  Vec2 pivot = sprite ? sprite->pivot : Vec2{0.5f, 0.5f};  // the renderer places every mode by the pivot
  return pivotedWorldBounds(object().localToWorld(), drawnSize(), pivot);
}

void SpriteRenderer::describe(Schema<SpriteRenderer>& s) {
  s.field("sprite", &SpriteRenderer::sprite);
  s.field("color", &SpriteRenderer::color);
  s.field("sortingLayer", &SpriteRenderer::sortingLayer).checked(sortingLayerCheck());
  s.field("sortingOrder", &SpriteRenderer::sortingOrder, Range::between(-32768, 32767));
  s.field("maskInteraction", &SpriteRenderer::maskInteraction);
  s.field("drawMode", &SpriteRenderer::drawMode);
  s.field("size", &SpriteRenderer::size, Range::nonNegative(10000));
  s.field("flipX", &SpriteRenderer::flipX);
  s.field("flipY", &SpriteRenderer::flipY);
}

}  // namespace cr
