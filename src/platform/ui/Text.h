// A UI text: a string drawn in the game's rounded font inside its rectangle,
// at `fontSize` canvas units, in its colour, placed by `alignment`. Lines break
// at "\n" and, when `wrap` is on, between words that would leave the rectangle.
// Drawing (font, glyphs) is the renderer's; the component only holds the values.
//
// A text with a `key` shows that key's text from the string table of the
// current language (platform/lang/Strings.h), its placeholders filled from
// `setArgs`, and is drawn again when the language changes.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Graphic.h"

namespace cr {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
template <>
struct EnumNames<TextAnchor> {
  static constexpr std::pair<const char*, TextAnchor> values[] = {
      {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
      {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
      {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
      {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
      {"LowerRight", TextAnchor::LowerRight}};
};

class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 48;  // canvas units (line height of the font at that size)
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  bool bold = true;
  std::string key;  // a string table key; empty: `text` is shown as it is

  Text() { raycastTarget = false; }
  // Fills the key's placeholders: each "{name}" shows the current language's
  // text of the key given for it (number words), and draws the text again.
  void setArgs(std::vector<std::pair<std::string, std::string>> argKeys);
  // Shows the key's text in the current language (nothing without a key).
  void refresh();
  void onEnable() override;
  // 0 left / 1 centre / 2 right, and 0 top / 1 middle / 2 bottom.
  int horizontalAlign() const { return static_cast<int>(alignment) % 3; }
  int verticalAlign() const { return static_cast<int>(alignment) / 3; }

  static void describe(Schema<Text>& s);

 private:
  std::vector<std::pair<std::string, std::string>> argKeys_;
  uint64_t shownVersion_ = 0;  // the language the text shows (Strings::version), 0: none yet
};

}  // namespace cr
