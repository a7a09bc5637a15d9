// The cross-promotion icons drawn on the real main menu at the desktop's
// 480x720: each shown icon carries its "Ad" mark, inside the screen and large
// enough to read; an icon not yet shown has none. Kept as a screenshot.
#include <gtest/gtest.h>

#include "game/GameComponents.h"
#include "platform/backends/headless/HeadlessRunner.h"
#include "platform/backends/sdl/Offscreen.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/net/FixedConnectivity.h"
#include "platform/net/RecordingHttpClient.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSupport.h"  // screenshotPath
#include "platform/ui/Graphic.h"
#include "promo/IconAdSlot.h"
#include "promo/CatalogueHarness.h"

using namespace cr;

// Runs the main menu headless with a recorded catalogue and a generated icon in place of the
// network, lets four game seconds pass, then measures each shown slot's mark in screen pixels. The
// offscreen renderer has to be attached before the scene loads, and the test is skipped where none
// can be made. Four of the slots get an entry, so both the shown and the hidden case are covered.
TEST(Render, EveryShownPromoIconCarriesAReadableAdMark) {
  HeadlessOptions o;
  o.contentDir = crtest::contentDir();
  o.deviceWidth = 480;
  o.deviceHeight = 720;
  o.settings["ServerIconAD.fetchURL"] = "https://promo.test/icons.json";
  EngineServices s;
  s.prefs = std::make_unique<prefs::MemoryPreferenceStore>();
  s.prefs->setInt("PrivacyShoneOnce", 1);
  s.connectivity = std::make_unique<net::FixedConnectivity>(net::Reachability::ViaLocalArea);
  auto http = std::make_unique<net::RecordingHttpClient>();
  std::string catalogue = "[";
  for (int id : {1, 2, 3, 4})  // slot 5 (the popup's) has no entry
    catalogue += (id > 1 ? "," : "") + crtest::entryJson(id, true, "https://promo.test/" + std::to_string(id) + ".png");
  // The closing bracket is added here, so the answer is one JSON array of four entries, and every
  // text request gets it by default.
  http->setDefaultText(net::HttpResponse::withStatus(200, catalogue + "]"));
  net::DecodedImage icon;
  icon.width = icon.height = 192;
  icon.rgba.resize(192 * 192 * 4);
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 192; ++x) {
      uint8_t* p = icon.rgba.data() + (y * 192 + x) * 4;
      // The gradient stays within a byte: red runs from 120 to 183, green from 200 down to 105.
      // Alpha is 255, so the icon is opaque.
      p[0] = static_cast<uint8_t>(120 + x / 3), p[1] = static_cast<uint8_t>(200 - y / 2), p[2] = 230, p[3] = 255;
    }
  http->setDefaultImage(net::ImageResponse::withImage(icon));
  s.http = std::move(http);
  HeadlessRunner run(o, std::move(s), [](ComponentRegistry& r) { registerGameComponents(r); });
  OffscreenOptions ro;
  ro.width = 480;
  ro.height = 720;
  std::string error;
  auto renderer = makeOffscreenRenderer(ro, &error);
  if (!renderer) GTEST_SKIP() << "no offscreen renderer: " << error;
  run.engine().attachRenderer(std::move(renderer));
  run.engine().loadSceneNow("MainMenu");
  run.runGameSeconds(4);
  const ViewFrame view = viewFrame(run.engine());
  int shown = 0;
  for (IconAdSlot* slot : run.engine().findObjectsOfType<IconAdSlot>()) {
    SceneObject* mark = slot->object().findChild(IconAdSlot::kAdMark);
    ASSERT_NE(mark, nullptr) << slot->object().name();
    // Compared both ways: a mark missing from a shown icon fails, and so does a mark showing on an
    // empty slot.
    EXPECT_EQ(mark->activeInHierarchy(), slot->showingAd) << slot->object().name();
    if (!slot->showingAd) continue;
    ++shown;
    Graphic* g = mark->getComponent<Graphic>();
    const Rect r = g->localRect();
    const Affine toPixel = view.worldToPixel();
    // Two opposite corners of the mark's own rectangle go through world space to pixels, so any
    // scaling by its parents counts in the measured size.
    const Vec3 a = toPixel.apply(mark->transformPoint({r.x, r.y, 0}));
    const Vec3 b = toPixel.apply(mark->transformPoint({r.x + r.w, r.y + r.h, 0}));
    // The absolute value makes the height independent of which way the pixel y axis runs.
    EXPECT_GE(std::abs(b.y - a.y), 12.0f) << "tall enough to read at 480x720";
    for (const Vec3& p : {a, b}) {
      EXPECT_GE(p.x, 0);
      EXPECT_LE(p.x, view.pixelWidth);
    }
  }
  // Without this count the loop would also pass if no icon had been shown at all.
  EXPECT_EQ(shown, 4);
  EXPECT_TRUE(saveScreenshot(run.engine(), crtest::screenshotPath("promo-icons-ad-mark-480x720"), &error)) << error;
}
