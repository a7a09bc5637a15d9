/*
 * Answers hit tests for one UI element by carrying a screen pixel into the element's own space,
 * and finds the canvas it belongs to.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

namespace cr {

bool Graphic::containsScreenPoint(Vec2 screen) const {
  // Pixels become -1..1 across the view, then world units: in a view 1000 pixels wide, x = 750
  // gives 0.5, half of halfWidth to the right of the centre.
  ViewFrame f = viewFrame(engine());
  // Screen (bottom-left) -> world -> the object's own space.
  Vec3 world{f.centre.x + (screen.x / static_cast<float>(f.pixelWidth) * 2 - 1) * f.halfWidth,
             f.centre.y + (screen.y / static_cast<float>(f.pixelHeight) * 2 - 1) * f.halfHeight, 0};
  Vec3 local = object().inverseTransformPoint(world);
  return localRect().contains({local.x, local.y});
}

Canvas* Graphic::canvas() const {
  // Starts at the object itself; disabled canvases are passed over.
  for (SceneObject* o = &object(); o; o = o->parent())
    if (auto* c = o->getComponent<Canvas>(); c && c->enabled()) return c;
  return nullptr;
}

void Graphic::describe(Schema<Graphic>& s) {
  s.field("color", &Graphic::color);
  s.field("size", &Graphic::size, Range::nonNegative(100000));
  s.field("pivot", &Graphic::pivot, Range::between(-100, 100));
  s.field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace cr
