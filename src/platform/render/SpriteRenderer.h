// A sprite drawn in the world: sorted by sorting layer ("Default" below
// "Canvas"), then by sorting order; tinted by its colour; optionally hidden
// where an active sprite mask covers it ("visible outside mask").
#pragma once
#include <string>
#include <vector>

#include "platform/content/Schema.h"
#include "platform/render/SpriteField.h"

namespace cr {

enum class MaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };
enum class DrawMode { Simple, Sliced, Tiled };
template <>
struct EnumNames<MaskInteraction> {
  static constexpr std::pair<const char*, MaskInteraction> values[] = {
      {"None", MaskInteraction::None},
      {"VisibleInsideMask", MaskInteraction::VisibleInsideMask},
      {"VisibleOutsideMask", MaskInteraction::VisibleOutsideMask}};
};
template <>
struct EnumNames<DrawMode> {
  static constexpr std::pair<const char*, DrawMode> values[] = {
      {"Simple", DrawMode::Simple}, {"Sliced", DrawMode::Sliced}, {"Tiled", DrawMode::Tiled}};
};

// Sorting layers by name, lowest first.
int sortingLayerIndex(const std::string& layer);
// The sorting layers, back to front, and the content rule that a layer name is one of them.
const std::vector<std::string>& sortingLayerNames();
ValueCheck sortingLayerCheck();

class SpriteRenderer : public Component {
 public:
  SpriteRef sprite;
  Color color{1, 1, 1, 1};
  std::string sortingLayer = "Default";
  int sortingOrder = 0;
  MaskInteraction maskInteraction = MaskInteraction::None;
  DrawMode drawMode = DrawMode::Simple;
  Vec2 size{1, 1};  // drawn size in units for sliced / tiled drawing
  bool flipX = false, flipY = false;

  // Width and height as drawn, in world units of the object's own space (before its scale).
  Vec2 drawnSize() const;
  // World-space rectangle (axis-aligned bounds), for picking and tests.
  Rect worldBounds() const;

  static void describe(Schema<SpriteRenderer>& s);
};

}  // namespace cr
