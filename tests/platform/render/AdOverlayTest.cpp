// The ad networks' test creatives drawn over the game: a banner strip where the
// network puts it, and a full-screen card above everything, the GUI included.
#include <gtest/gtest.h>

#include "platform/adsdk/PrimaryAdSdk.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSupport.h"

using namespace crtest;

TEST(AdOverlay, BannersAndFullScreenCardsDrawOverTheGame) {
  TempContent c;
  solidArt(c, "white", 10, 10, {255, 255, 255});
  c.write("art/sprites.json", R"({"white": {"ppu": 1}})");  // 10 units: the whole view
  c.write("scenes/S.json", scene::file({scene::camera(), scene::sprite("Wall", "white", 0, 0, R"("sortingLayer": "Canvas")")}));
  DrawnScene s(c, "S");
  ASSERT_TRUE(s.ok()) << s.error();
  cr::adsdk::PrimaryAdSdk& ads = s.engine().primaryAds();
  ads.initialize([](const auto&) {});
  auto banner = ads.createBannerView("banner-unit", cr::adsdk::AdSize::banner(), cr::adsdk::AdPosition::Bottom);
  banner->loadAd({});
  ASSERT_TRUE(s.runner().runUntil([&] { return !ads.overlay().banners.empty(); }, 600)) << "the banner never showed";
  s.frame();
  cr::adsdk::ScreenRect r = ads.overlay().banners.front().rect;
  int midX = static_cast<int>((r.x + r.width / 2) * 200), midY = static_cast<int>((r.y + r.height * 0.75f) * 300);
  Rgba strip = s.at(midX, midY);
  EXPECT_LT(strip.r, 80) << "a dark strip over the white wall: " << strip;
  EXPECT_TRUE(s.at(100, 20).near({255, 255, 255})) << "the rest of the game shows";
  cr::saveScreenshot(s.renderer(), screenshotPath("ad-overlay-banner"));

  auto card = ads.createInterstitialAd("card-unit");
  card->loadAd({});
  ASSERT_TRUE(s.runner().runUntil([&] { return card->isLoaded(); }, 600));
  card->show();
  ASSERT_TRUE(s.runner().runUntil([&] { return ads.overlay().showingFullScreen(); }, 600));
  s.frame();
  EXPECT_LT(s.at(20, 250).r, 80) << "the card covers the game: " << s.at(20, 250);
  cr::saveScreenshot(s.renderer(), screenshotPath("ad-overlay-card"));
  cr::adsdk::ScreenRect close = ads.overlay().card->closeButton;
  Rgba button = s.at(static_cast<int>((close.x + 0.1f * close.width) * 200), static_cast<int>((close.y + 0.1f * close.height) * 300));
  EXPECT_GT(button.r, 200) << "a light close button: " << button;
  banner->destroy();
  card->destroy();
}
