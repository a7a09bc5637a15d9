// Ads never take a child's taps and never crowd the game: the banner has its
// own strip beside the play view at every device shape, so only a press on the
// strip reaches it; a burst of taps on a full-screen card's close button reaches
// neither the banner under it nor the game; full-screen ads keep their shortest
// spacing in real play time; a native ad with no fill is asked for again after
// a growing wait.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ads/AdsTestSupport.h"
#include "ads/MobAdsNetwork.h"
#include "game/GameComponents.h"
#include "platform/content/Settings.h"
#include "platform/input/Input.h"
#include "platform/core/Persistent.h"

using namespace cr;
using namespace adstest;

namespace {

class AdsNeverTakeTapsTest : public shelltest::ShellTest {
 protected:
  void TearDown() override {
    run.reset();
    ShellTest::TearDown();
  }
  // The real menu, a returning player who answered the consent question.
  void boot(AdsRunOptions o = {}) {
    run.reset();
    std::map<std::string, nlohmann::json> shipped;
    loadSettingsFile(crtest::contentDir() / "settings.json", shipped);
    for (auto& [k, v] : o.settings) shipped[k] = v;  // the test's values over the shipped ones
    o.settings = shipped;
    run = std::make_unique<AdsRun>(crtest::contentDir(), o);
    run->store->setInt("PrivacyShoneOnce", 1);
    run->store->setInt("ConsentSet", 1);
    checks = 0;
    run->engine().addReportListener([this](const std::string& kind, const std::string&) { checks += kind == "check"; });
    run->engine().loadSceneNow("MainMenu");
    ASSERT_TRUE(run->until([&] { return !run->engine().adOverlays()[0].banners.empty(); }));
  }
  bool interstitialReady() { return run->second->isLoaded("Interstitial_Android"); }

  std::unique_ptr<AdsRun> run;
  int checks = 0;
};

TEST_F(AdsNeverTakeTapsTest, AtEveryDeviceShapeTheBannerHasItsOwnStripAndOnlyAPressOnItReachesIt) {
  struct Shape {
    const char* name;
    int w, h;
  };
  const Shape shapes[] = {
      {"2:3", 720, 1080},         {"9:16", 720, 1280},          {"3:4", 768, 1024}, {"landscape 16:9", 1280, 720},
      {"small window", 160, 240}, {"dense 9:19.5", 1170, 2532},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    AdsRunOptions o;
    o.deviceWidth = shape.w;
    o.deviceHeight = shape.h;
    boot(o);
    const DeviceLayout d = run->engine().device();
    ASSERT_EQ(d.width, shape.w);
    ASSERT_EQ(d.height, shape.h);
    const PixelRect v = d.view;
    EXPECT_EQ(run->engine().screenWidth(), v.w);
    EXPECT_LE(std::abs(v.w * 3 - v.h * 2), 3) << "a 2:3 view: " << v.w << "x" << v.h;
    EXPECT_TRUE(v.x >= 0 && v.x + v.w <= d.width && v.y + v.h <= d.height) << "on the device";
    EXPECT_TRUE(v.w == d.width || v.h == d.height - d.bannerStrip.h) << "as large as the room beside the strip allows";
    const PixelRect b = d.devicePixels(run->engine().adOverlays()[0].banners[0].rect);
    EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= d.width && b.y + b.h <= d.bannerStrip.h) << "in the strip";
    EXPECT_FALSE(b.overlaps(v)) << "banner " << b.x << "," << b.y << " " << b.w << "x" << b.h << ", view " << v.x << ","
                                << v.y << " " << v.w << "x" << v.h;

    // A press on the view right under the banner's middle is the game's.
    const float middle = static_cast<float>(b.x + b.w / 2 - v.x);
    for (float row : {0.0f, 1.0f}) {
      run->runner->pressAt({middle, row});
      run->step();
      EXPECT_TRUE(run->engine().input().pointerWentDown()) << "row " << row << " of the view";
      run->runner->release();
      run->step(2);
    }
    EXPECT_EQ(checks, 0) << "no press on the view reached the banner";
    // A press on the banner, in its strip, is the banner's: it asks a grown-up first.
    const adsdk::ScreenRect r = run->engine().adOverlays()[0].banners[0].rect;
    run->tapScreen(r.x + r.width / 2, r.y + r.height / 2);
    run->step(2);
    EXPECT_EQ(checks, 1) << "the banner's page is put to the check";
    EXPECT_FALSE(run->engine().input().pointerWentDown());
    run.reset();
  }
}

TEST_F(AdsNeverTakeTapsTest, ABurstOnACardsCloseButtonNeverReachesTheBannerUnderItOrTheGame) {
  boot();
  ASSERT_TRUE(run->until([&] { return interstitialReady(); }));
  const adsdk::ScreenRect banner = run->engine().adOverlays()[0].banners[0].rect;
  keptInstance<MobAdsNetwork>(run->engine())->ShowInterstitial();
  ASSERT_TRUE(run->untilCard());
  const adsdk::ScreenRect x = run->card()->closeButton;
  const float px = x.x + x.width / 2, py = x.y + x.height / 2;
  ASSERT_TRUE(banner.contains({px, py})) << "the close button lies over the banner: the case that matters";
  // Ten quick taps on the X: the first closes the card, the rest come after it.
  for (int i = 0; i < 10; ++i) {
    run->tapScreen(px, py);
    EXPECT_EQ(run->engine().input().pressedUiTarget(), nullptr);
  }
  run->step(2);
  EXPECT_FALSE(run->card().has_value()) << "closed";
  EXPECT_EQ(checks, 0) << "no tap reached the banner: nothing asked to leave the game";
  // Once the half second is over a tap on the banner is a tap on the banner again.
  run->runner->runRealSeconds(Input::kAfterCardSeconds);
  run->tapScreen(px, py);
  run->step(2);
  EXPECT_EQ(checks, 1);
}

TEST_F(AdsNeverTakeTapsTest, FullScreenAdsKeepTheirSpacingInRealTimeAndARequestInsideItIsNoAd) {
  for (float spacing : {0.0f, 120.0f}) {
    SCOPED_TRACE(spacing);
    AdsRunOptions o;
    o.settings["MobAdsNetwork.minSecondsBetweenFullScreenAds"] = spacing;
    boot(o);
    ASSERT_TRUE(run->until([&] { return interstitialReady(); }));
    keptInstance<MobAdsNetwork>(run->engine())->ShowInterstitial();
    ASSERT_TRUE(run->untilCard());
    run->closeCard();
    run->step(2);
    ASSERT_TRUE(run->until([&] { return interstitialReady(); }));
    run->runner->runRealSeconds(60);
    keptInstance<MobAdsNetwork>(run->engine())->ShowInterstitial();
    EXPECT_EQ(run->untilCard(30), spacing == 0) << "a minute after the last one";
    EXPECT_EQ(run->reports["ShowInterstitial too soon"], spacing == 0 ? 0 : 1);
    if (run->card()) run->closeCard();
    run->step(2);
    run->runner->runRealSeconds(61);
    keptInstance<MobAdsNetwork>(run->engine())->ShowInterstitial();
    EXPECT_TRUE(run->untilCard(30)) << "past the spacing";
    run.reset();
  }
}

TEST_F(AdsNeverTakeTapsTest, ANativeAdWithNoFillIsAskedAgainAfterAWaitGrowingFromOneToTenSeconds) {
  AdsRunOptions o;
  o.primary.formats[adsdk::AdFormat::Native] = adsdk::SimulatedPrimaryBehaviour::noFill({1, 0.0});
  boot(o);
  std::vector<double> at;                               // real seconds of each native request from here on
  const int before = run->primaryCalls("load native");  // the first, with its failure under way
  ASSERT_GE(before, 1);
  int seen = before;
  for (int f = 0; f < 60 * 90; ++f) {
    run->step();
    const int n = run->primaryCalls("load native");
    for (; seen < n; ++seen) at.push_back(run->engine().time().unscaledTime);
  }
  ASSERT_GE(at.size(), 10u);
  EXPECT_LE(at.size(), 16u) << "not a request storm";
  for (size_t i = 1; i < at.size(); ++i) {
    const double expected = std::min(10.0, static_cast<double>(i + static_cast<size_t>(before)));
    EXPECT_NEAR(at[i] - at[i - 1], expected, 0.1) << "wait before request " << i;
  }
}

}  // namespace
