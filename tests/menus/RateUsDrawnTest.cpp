// The rate-us popup drawn where a child meets it: after the meal's cheer (the
// empty cup, the cheering customer), never over the first bite. Kept as a
// screenshot.
#include <gtest/gtest.h>

#include "eating/Eating.h"
#include "game/NextAction.h"
#include "machine/WorkshopDriver.h"
#include "platform/backends/sdl/Offscreen.h"
#include "platform/render/RenderSupport.h"  // screenshotPath
#include "order/OrderState.h"

using namespace cr;

// Plays one whole serving through the workshop driver, from the machine to the last bite. Before
// each bite the popup must be inactive; once the cheer is over it must be active in the hierarchy,
// with the cheer sound played and a screenshot saved.
TEST(Render, TheRateUsPopupIsDrawnAfterTheCheerOverTheHappyEnding) {
  workshoptest::Workshop w;
  OffscreenOptions ro;
  ro.width = w.engine().screenWidth();
  ro.height = w.engine().screenHeight();
  std::string error;
  auto renderer = makeOffscreenRenderer(ro, &error);
  if (!renderer) GTEST_SKIP() << "no offscreen renderer: " << error;
  w.engine().attachRenderer(std::move(renderer));
  w.engine().state().get<OrderState>().chosenCustomer = 0;
  w.machineStep();
  w.mix();
  w.topping();
  w.scrapeAll();
  w.rollsIntoCup();
  w.seconds(0.6);
  w.decorate();
  w.seconds(0.5);
  w.tapToEat();
  w.seconds(6.1);
  SceneObject& popup = w.at("TapToEat/RateUsCanvas/RateUsPopup");
  Eating& eating = *w.at("TapToEat").getComponent<Eating>();
  // The bound of 40 keeps a serving that never finishes from looping forever. The loop also ends
  // when no food is left to tap, so the ASSERT after it decides whether the serving was really
  // eaten up.
  for (int i = 0; i < 40 && !eating.eatenUp(); ++i) {
    std::vector<Rect> food = next::iceCreamToEat(w.engine());
    if (food.empty()) break;
    EXPECT_FALSE(popup.activeSelf()) << "not over a bite";
    w.tap({food[0].x + food[0].w / 2, food[0].y + food[0].h / 2, 0});
    w.frames(2);
  }
  ASSERT_TRUE(eating.eatenUp());
  // Built from Eating's own delays plus 0.3 s of slack, so the wait follows those constants.
  w.seconds(Eating::kCheerDelay + Eating::kAfterCheerDelay + 0.3);
  ASSERT_TRUE(popup.activeInHierarchy());
  EXPECT_GE(w.audio().playCount("wohoo"), 1);
  EXPECT_TRUE(saveScreenshot(w.engine(), crtest::screenshotPath("rate-us-after-the-cheer"), &error)) << error;
}
