// The device screen and what lies where on it: the banner's own strip across
// the top, and the 2:3 play view letterboxed into the rest, centred, with black
// bars around it. The strip is kept whether a banner shows or not, so the play
// view never jumps when a banner loads or goes; the view never covers the strip,
// so the banner never covers play and a press on the view never lands on it.
//
// Device pixels have their origin at the top-left, y downwards. The play view's
// pixels (the engine's screen, what the game draws and its input is given in)
// are device pixels offset by the view's corner: points outside the view (the
// strip, the bars) lie outside 0..w / 0..h there. The ad networks lay out over
// the whole device in normalised coordinates ((0, 0) top-left, (1, 1)
// bottom-right) and in density-independent pixels (dp): the device's shorter
// side is 360 dp, the standard banner 320 x 50 dp at the top centre.
#pragma once
#include "platform/adsdk/AdSurface.h"
#include "platform/core/Math.h"

namespace cr {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool contains(Vec2 p) const {
    return p.x >= static_cast<float>(x) && p.y >= static_cast<float>(y) && p.x < static_cast<float>(x + w) &&
           p.y < static_cast<float>(y + h);
  }
  bool overlaps(const PixelRect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

struct DeviceLayout {
  static constexpr float kShortSideDp = 360;  // the device's shorter side
  static constexpr float kBannerDp = 50;      // the standard banner's height

  int width = 1, height = 1;  // device pixels
  float pixelsPerDp = 1;
  PixelRect bannerStrip;  // the top of the device, its whole width
  PixelRect view;         // the 2:3 play view (or the view a test asked for)

  float widthDp() const { return static_cast<float>(width) / pixelsPerDp; }
  float heightDp() const { return static_cast<float>(height) / pixelsPerDp; }
  // Play-view pixels to device pixels and back.
  Vec2 viewToDevice(Vec2 viewPx) const {
    return {viewPx.x + static_cast<float>(view.x), viewPx.y + static_cast<float>(view.y)};
  }
  Vec2 deviceToView(Vec2 devicePx) const {
    return {devicePx.x - static_cast<float>(view.x), devicePx.y - static_cast<float>(view.y)};
  }
  // Device pixels to the ad networks' normalised device coordinates and back.
  adsdk::ScreenPoint normalised(Vec2 devicePx) const {
    return {devicePx.x / static_cast<float>(width), devicePx.y / static_cast<float>(height)};
  }
  Vec2 devicePixel(adsdk::ScreenPoint p) const {
    return {p.x * static_cast<float>(width), p.y * static_cast<float>(height)};
  }
  // A rectangle in normalised device coordinates, in device pixels (rounded outwards).
  PixelRect devicePixels(const adsdk::ScreenRect& r) const;
  // A rectangle in normalised view coordinates ((0, 0) the view's top-left,
  // (1, 1) its bottom-right) in normalised device coordinates.
  adsdk::ScreenRect viewToDevice(const adsdk::ScreenRect& inView) const;
};

// The layout of a device widthPx x heightPx: the strip takes the banner's height
// (rounded up to whole pixels) and one pixel more, so a view pixel never touches
// a banner pixel whatever the rounding; the `aspect` (width / height) view is
// the largest that fits the rest, centred in it.
DeviceLayout layOutDevice(int widthPx, int heightPx, float aspect = 2.0f / 3.0f);
// The device just around a view of viewW x viewH pixels (any aspect): as wide as
// the view, as tall as the view and the strip above it. Headless runs and tests
// that give only the view's size get this.
DeviceLayout layOutAroundView(int viewW, int viewH);

}  // namespace cr
