// A UI image under a canvas: a sprite drawn over its rectangle (`size` canvas
// units), tinted by its colour. Sliced images keep the sprite's borders at their
// size and stretch the middle; filled images show only `fillAmount` (0..1) of
// the sprite, growing from `fillOrigin` horizontally, vertically or round the
// centre (Radial360: origin 0 bottom, 1 right, 2 top, 3 left; clockwise by
// default). With no sprite the rectangle is a plain colour. In content the
// image type is "imageType" ("type" names the component).
#pragma once
#include "platform/render/SpriteField.h"
#include "platform/ui/Graphic.h"

namespace cr {

enum class ImageType { Simple, Sliced, Filled, Tiled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
template <>
struct EnumNames<ImageType> {
  static constexpr std::pair<const char*, ImageType> values[] = {{"Simple", ImageType::Simple},
                                                                 {"Sliced", ImageType::Sliced},
                                                                 {"Filled", ImageType::Filled},
                                                                 {"Tiled", ImageType::Tiled}};
};
template <>
struct EnumNames<FillMethod> {
  static constexpr std::pair<const char*, FillMethod> values[] = {
      {"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial360", FillMethod::Radial360}};
};

class Image : public Graphic {
 public:
  SpriteRef sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top
  bool fillClockwise = true;
  float fillAmount = 1;
  bool preserveAspect = false;  // simple and filled: fit the sprite's shape inside the rectangle

  // The rectangle the sprite covers: the whole rectangle, or with preserveAspect
  // the largest one of the sprite's shape centred in it.
  Rect drawRect() const;
  // Sets the rectangle to the sprite's size in canvas units (100 px per unit at ppu 100).
  void setNativeSize();

  static void describe(Schema<Image>& s);
};

}  // namespace cr
