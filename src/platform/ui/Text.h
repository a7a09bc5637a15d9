// A UI text: a string drawn in the game's rounded font inside its rectangle,
// at `fontSize` canvas units, in its colour, placed by `alignment`. Lines break
// at "\n" and, when `wrap` is on, between words that would leave the rectangle.
// Drawing (font, glyphs) is the renderer's; the component only holds the values.
#pragma once
#include <string>

#include "platform/ui/Graphic.h"

namespace cr {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
template <>
struct EnumNames<TextAnchor> {
  static constexpr std::pair<const char*, TextAnchor> values[] = {
      {"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter},
      {"UpperRight", TextAnchor::UpperRight},   {"MiddleLeft", TextAnchor::MiddleLeft},
      {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
      {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter},
      {"LowerRight", TextAnchor::LowerRight}};
};

class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 48;  // canvas units (line height of the font at that size)
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  bool bold = true;

  Text() { raycastTarget = false; }
  // 0 left / 1 centre / 2 right, and 0 top / 1 middle / 2 bottom.
  int horizontalAlign() const { return static_cast<int>(alignment) % 3; }
  int verticalAlign() const { return static_cast<int>(alignment) / 3; }

  static void describe(Schema<Text>& s);
};

}  // namespace cr
