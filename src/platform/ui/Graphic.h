// What every drawn UI element shares (images, raw images, texts): a rectangle of
// `size` canvas units around the object's position (placed by `pivot`), a
// colour, and whether it takes the pointer. UI elements draw only under a
// canvas; a button in the same object (or above it under the same canvas) tints
// the graphic while it is pressed or not interactable.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class Canvas;

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  Vec2 size{100, 100};     // canvas units
  Vec2 pivot{0.5f, 0.5f};  // 0..1 of the rectangle from its lower-left; the object's position sits there
  bool raycastTarget = true;

  // The rectangle in the object's own space (canvas units before the object's scale).
  Rect localRect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }
  // Whether a game-view pixel (from the bottom-left, as Input reports it) falls
  // inside the rectangle as the object is placed now (rotation and scale included).
  bool containsScreenPoint(Vec2 screen) const;
  // The nearest canvas at or above the object; nullptr when there is none.
  Canvas* canvas() const;

  // A colour multiplied into `color` when drawn (set by buttons; not content).
  Color tint() const { return tint_; }
  void setTint(Color c) { tint_ = c; }
  Color drawnColor() const { return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a}; }

  static void describe(Schema<Graphic>& s);

 private:
  Color tint_{1, 1, 1, 1};
};

}  // namespace cr
