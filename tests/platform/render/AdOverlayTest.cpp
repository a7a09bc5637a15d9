// The ad networks' test creatives drawn over the device frame: the banner in its
// own strip above the play view, never on it, and a full-screen card above
// everything (the strip and the GUI included); the view's own image has no ad.
#include <gtest/gtest.h>

#include "platform/adsdk/PrimaryAdSdk.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSupport.h"

using namespace crtest;

// Fills the play view with one white sprite, so that a dark pixel must come from an ad, then shows
// first a banner and then a full-screen card and samples pixels from the device picture and from
// the view's own image. Ads come in over several frames, so each one is waited for by running the
// engine until the overlay or the card reports it, with 600 as the bound on the wait. A frame is
// then drawn before sampling, because the pixels read are those of the last frame drawn.
TEST(AdOverlay, TheBannerDrawsInItsStripAboveTheViewAndACardOverTheWholeDevice) {
  TempContent c;
  solidArt(c, "white", 10, 10, {255, 255, 255});
  c.write("art/sprites.json", R"({"white": {"ppu": 1}})");  // 10 units: the whole view
  c.write("scenes/S.json",
          scene::file({scene::camera(), scene::sprite("Wall", "white", 0, 0, R"("sortingLayer": "Canvas")")}));
  DrawnScene s(c, "S");
  ASSERT_TRUE(s.ok()) << s.error();
  const cr::DeviceLayout& d = s.engine().device();
  ASSERT_GT(d.view.y, 0) << "the strip lies above the view";
  cr::adsdk::PrimaryAdSdk& ads = s.engine().primaryAds();
  ads.initialize([](const auto&) {});
  auto banner = ads.createBannerView("banner-unit", cr::adsdk::AdSize::banner(), cr::adsdk::AdPosition::Top);
  banner->loadAd({});
  ASSERT_TRUE(s.runner().runUntil([&] { return !ads.overlay().banners.empty(); }, 600)) << "the banner never showed";
  s.frame();
  ASSERT_EQ(s.devicePixels().width, d.width);
  ASSERT_EQ(s.devicePixels().height, d.height);
  const cr::PixelRect b = d.devicePixels(ads.overlay().banners.front().rect);
  EXPECT_LE(b.y + b.h, d.view.y) << "the banner ends above the view";
  Rgba strip = s.atDevice(b.x + b.w / 2, b.y + b.h * 3 / 4);
  EXPECT_LT(strip.r, 80) << "a dark banner in the strip: " << strip;
  // This is the view's topmost row on the device, so a banner reaching even one pixel too low
  // would darken it.
  Rgba below = s.atDevice(b.x + b.w / 2, d.view.y);
  EXPECT_TRUE(below.near({255, 255, 255})) << "the view's first row, under the banner, is the game's: " << below;
  // Here y counts from the view's own top, so row 0 is the row that lies at d.view.y on the
  // device.
  EXPECT_TRUE(s.at(d.view.w / 2, 0).near({255, 255, 255})) << "no ad in the view's own image";
  cr::saveScreenshot(s.renderer(), screenshotPath("ad-overlay-banner"));

  auto card = ads.createInterstitialAd("card-unit");
  card->loadAd({});
  ASSERT_TRUE(s.runner().runUntil([&] { return card->isLoaded(); }, 600));
  // Loading only makes the card ready. The overlay shows it some frames after show() is called,
  // hence the second wait.
  card->show();
  ASSERT_TRUE(s.runner().runUntil([&] { return ads.overlay().showingFullScreen(); }, 600));
  s.frame();
  EXPECT_LT(s.atDevice(20, d.view.y + 250).r, 80) << "the card covers the game: " << s.atDevice(20, d.view.y + 250);
  EXPECT_LT(s.atDevice(5, 2).r, 80) << "and the strip";
  cr::saveScreenshot(s.renderer(), screenshotPath("ad-overlay-card"));
  const cr::PixelRect close = d.devicePixels(ads.overlay().card->closeButton);
  // A fifth of the way in from the corner is inside the button but off its centre: a 40 pixel
  // button is sampled 8 pixels in.
  Rgba button = s.atDevice(close.x + close.w / 5, close.y + close.h / 5);
  EXPECT_GT(button.r, 200) << "a light close button: " << button;
  banner->destroy();
  card->destroy();
}
