/*
 * Works out in whole pixels where the banner strip and the play view lie, either from a given
 * device size or outwards from a given view size; both ways share the same density and strip
 * arithmetic.
 */
#include "platform/render/DeviceLayout.h"

#include <algorithm>
#include <cmath>

namespace cr {

namespace {

float densityOf(int w, int h) { return std::max(1e-3f, static_cast<float>(std::min(w, h)) / DeviceLayout::kShortSideDp); }

// Taking 1e-3 off before rounding up keeps float noise from costing an extra row: at 3 pixels per
// dp, 150.00001 still gives 150, then 151 with the spare pixel. The upper clamp leaves the view at
// least one row.
int stripPixels(float pixelsPerDp, int deviceH) {
  const int banner = static_cast<int>(std::ceil(DeviceLayout::kBannerDp * pixelsPerDp - 1e-3f));
  return std::clamp(banner + 1, 1, std::max(1, deviceH - 1));
}

}  // namespace

// Rounds the two edges, not the size: on a width of 100, x 0.105 and width 0.1 span 10.5 to 20.5,
// giving 10 to 21, 11 pixels.
PixelRect DeviceLayout::devicePixels(const adsdk::ScreenRect& r) const {
  const float fw = static_cast<float>(width), fh = static_cast<float>(height);
  const int x0 = static_cast<int>(std::floor(r.x * fw)), y0 = static_cast<int>(std::floor(r.y * fh));
  const int x1 = static_cast<int>(std::ceil((r.x + r.width) * fw)), y1 = static_cast<int>(std::ceil((r.y + r.height) * fh));
  return {x0, y0, x1 - x0, y1 - y0};
}

adsdk::ScreenRect DeviceLayout::viewToDevice(const adsdk::ScreenRect& inView) const {
  const float fw = static_cast<float>(width), fh = static_cast<float>(height);
  const float vw = static_cast<float>(view.w), vh = static_cast<float>(view.h);
  return {(static_cast<float>(view.x) + inView.x * vw) / fw, (static_cast<float>(view.y) + inView.y * vh) / fh,
          inView.width * vw / fw, inView.height * vh / fh};
}

DeviceLayout layOutDevice(int widthPx, int heightPx, float aspect) {
  DeviceLayout d;
  d.width = std::max(2, widthPx);
  d.height = std::max(2, heightPx);
  d.pixelsPerDp = densityOf(d.width, d.height);
  const int strip = stripPixels(d.pixelsPerDp, d.height);
  d.bannerStrip = {0, 0, d.width, strip};
  const int restH = d.height - strip;
  int vw, vh;
  // A 1080 x 1920 device has a strip of 151, leaving 1769 rows; 1080 / 1769 is under 2:3, so width
  // decides: 1080 x 1620, at y 151 + 74 = 225.
  if (static_cast<float>(d.width) / static_cast<float>(restH) > aspect) {
    vh = restH;
    vw = std::max(1, static_cast<int>(std::lround(static_cast<float>(restH) * aspect)));
  } else {
    vw = d.width;
    vh = std::max(1, static_cast<int>(std::lround(static_cast<float>(d.width) / aspect)));
  }
  vw = std::min(vw, d.width);
  vh = std::min(vh, restH);
  d.view = {(d.width - vw) / 2, strip + (restH - vh) / 2, vw, vh};
  return d;
}

DeviceLayout layOutAroundView(int viewW, int viewH) {
  DeviceLayout d;
  viewW = std::max(1, viewW);
  viewH = std::max(1, viewH);
  d.pixelsPerDp = densityOf(viewW, viewH);
  // The device height follows from the strip here, so a huge height keeps the clamp out of play.
  const int strip = stripPixels(d.pixelsPerDp, 1 << 30);
  d.width = viewW;
  d.height = viewH + strip;
  d.bannerStrip = {0, 0, viewW, strip};
  d.view = {0, strip, viewW, viewH};
  return d;
}

}  // namespace cr
