// A UI image under a canvas: a sprite drawn at `size` canvas units, tinted by
// its colour; in filled mode only `fillAmount` (0..1) of it shows.
#pragma once
#include "platform/content/Schema.h"
#include "platform/render/SpriteField.h"

namespace cr {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
template <>
struct EnumNames<ImageType> {
  static constexpr std::pair<const char*, ImageType> values[] = {
      {"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}};
};
template <>
struct EnumNames<FillMethod> {
  static constexpr std::pair<const char*, FillMethod> values[] = {
      {"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial360", FillMethod::Radial360}};
};

class Image : public Component {
 public:
  SpriteRef sprite;
  Color color{1, 1, 1, 1};
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // 0: left / bottom, 1: right / top
  float fillAmount = 1;
  Vec2 size{100, 100};  // canvas units
  bool raycastTarget = true;

  static void describe(Schema<Image>& s) {
    s.field("sprite", &Image::sprite);
    s.field("color", &Image::color);
    s.field("type", &Image::type);
    s.field("fillMethod", &Image::fillMethod);
    s.field("fillOrigin", &Image::fillOrigin);
    s.field("fillAmount", &Image::fillAmount);
    s.field("size", &Image::size);
    s.field("raycastTarget", &Image::raycastTarget);
  }
};

}  // namespace cr
