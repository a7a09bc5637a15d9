// What a small hand must hit is at least 12% of the view's width across its
// smaller side: the pieces' touch areas (collider plus touch margin, in world
// units, the view 10.24 wide) and the buttons' images (canvas units, the 2:3
// view 1280 wide when the canvas matches its 1920 height).
#include <gtest/gtest.h>

#include <algorithm>

#include "machine/WorkshopDriver.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/ui/Graphic.h"

using namespace cr;

namespace {

// In each scene's own units this comes to 0.12 * 10.24 = 1.2288 world units for a piece and 0.12 *
// 1280 = 153.6 canvas units for a button.
constexpr float kShare = 0.12f;
constexpr float kViewWorld = 10.24f, kViewCanvas = 1280.0f;

// The margin is added after scaling and on both sides, so it counts in full however small the
// object is drawn. A 1 x 2 box at scale 0.5 with margin 0.4 gives 0.5 + 0.8 = 1.3, just enough.
float touchAcross(SceneObject& o) {
  const Vec3 s = o.lossyScale();
  // Mirrored objects have a negative scale, hence the absolute values; the smaller axis keeps the
  // result from overstating the touch area.
  const float scale = std::min(std::abs(s.x), std::abs(s.y));
  if (auto* b = o.getComponent<BoxCollider2D>()) return (std::min(b->size.x, b->size.y) * scale + 2 * b->touchMargin);
  if (auto* c = o.getComponent<CircleCollider2D>()) return 2 * (c->radius * scale + c->touchMargin);
  // With neither collider the width is 0, so such a piece fails the share check instead of
  // slipping through.
  return 0;
}

TEST(ChildTargets, EveryPieceAndButtonAChildNeedsIsAtLeastTwelvePercentOfTheView) {
  struct Scene {
    const char* name;
    std::vector<const char*> pieces, buttons;
  };
  const Scene scenes[] = {
      {"IceCreamMaking",
       {"MakingProcessPopup/Machine/BtnMachineOn", "MakingProcessPopup/Ingredients/Milk ",
        "MakingProcessPopup/Ingredients/Sugar", "MakingProcessPopup/Ingredients/Vanilla", "MakingProcessPopup/Spoon",
        "MakingProcessPopup/Scraper", "MakingProcessPopup/PlateRolls/PlateRoll1",
        "MakingProcessPopup/PlateRolls/PlateRoll4"},
       {"MakingProcessPopup/ProcessCanvas/ToppingBar/Topping_caramel", "MakingProcessPopup/ProcessCanvas/NextButton",
        "DecorationPopup/DecorationCanvas/TabCups", "DecorationPopup/DecorationCanvas/CupsPanel/Cup1",
        "DecorationPopup/DecorationCanvas/SprinklesPanel/JarBears", "DecorationPopup/DecorationCanvas/TapToEatButton",
        "TapToEat/EatingCanvas/Home", "TapToEat/EatingCanvas/NextCustomer", "RewardedVideoOffers/VideoOfferPopup/YesButton",
        "RewardedVideoOffers/NoInternetPopup/OkButton"}},
      {"LevelSelection", {}, {"SelectionCanvas/FlavourPanel/Kiwi", "PaymentPopup/PaymentCanvas/NextButton"}},
      {"MainMenu", {}, {"MenuCanvas/PlayButton", "PopupCanvas/ExitPopup/YesButton", "PopupCanvas/ExitPopup/NoButton"}},
  };
  for (const Scene& sc : scenes) {
    // A new runner for each scene keeps state from one scene out of the next.
    auto run = crtest::boot(crtest::contentDir());
    run->engine().loadSceneNow(sc.name);
    run->step(1);
    for (const char* path : sc.pieces) {
      SCOPED_TRACE(path);
      SceneObject* o = workshoptest::objectAt(run->engine(), path);
      // A missing path ends the whole test here, while a piece that is too small is reported and
      // the loop goes on.
      ASSERT_NE(o, nullptr);
      EXPECT_GE(touchAcross(*o) / kViewWorld, kShare);
    }
    for (const char* path : sc.buttons) {
      SCOPED_TRACE(path);
      SceneObject* o = workshoptest::objectAt(run->engine(), path);
      ASSERT_NE(o, nullptr);
      auto* g = o->getComponent<Graphic>();
      ASSERT_NE(g, nullptr);
      // Unlike touchAcross, this applies no object scale: the graphic's size is compared as it
      // stands.
      EXPECT_GE(std::min(g->size.x, g->size.y) / kViewCanvas, kShare);
    }
  }
}

}  // namespace
