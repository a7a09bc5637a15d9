// The chosen topping on the rolls, for each of the six: the plate rolls, the
// roll on the scraper and the rolls in the cup show the topping's roll art;
// and sprinkles poured into the cup come to rest on the rolls (colliders that
// follow the rolls' tops), not on a line above them.
#include <gtest/gtest.h>

#include "machine/WorkshopDriver.h"
#include "platform/physics/Rigidbody2D.h"

using namespace workshoptest;

namespace {

std::string spriteOf(SceneObject& o) {
  auto* r = o.getComponent<SpriteRenderer>();
  return r && r->enabled() && r->sprite ? r->sprite->name : std::string("(none)");
}

}  // namespace

TEST(RollToppings, EachToppingShowsOnThePlateRollsTheScraperAndTheCupRolls) {
  for (const char* t :
       {"banana_slices", "blueberries", "caramel", "chocolate_chips", "cookie_crumbs", "strawberry_slices"}) {
    SCOPED_TRACE(t);
    Workshop w("Kiwi");
    for (int i = 1; i <= 4; ++i)
      EXPECT_EQ(spriteOf(w.mp("PlateRolls/PlateRoll" + std::to_string(i) + "/Topping")), "(none)");
    w.machineStep();
    w.mix();
    ASSERT_TRUE(w.until(
        [&] {
          return std::abs(w.mp("ProcessCanvas/ToppingBar").position().y - IceCreamMakingProcess::kToppingBarUpY) < 1e-4f;
        },
        5, "the topping bar up"));
    const std::string bar = "MakingProcessPopup/ProcessCanvas/ToppingBar/Topping_";
    w.tapUi(bar + (std::string(t) == "caramel" ? "blueberries" : "caramel"));  // a first choice, then the one kept
    w.tapUi(bar + t);
    for (int i = 1; i <= 4; ++i) {
      const std::string n = std::to_string(i);
      EXPECT_EQ(spriteOf(w.mp("PlateRolls/PlateRoll" + n + "/Topping")), std::string("process/roll_topping_") + t);
      EXPECT_EQ(spriteOf(w.at("IceCreamCup/CupRolls/CupRoll" + n + "/Topping")),
                std::string("process/cup_roll_topping_") + t);
    }
    EXPECT_EQ(spriteOf(w.mp("Scraper/RollOnScraper/Topping")), std::string("process/roll_topping_") + t);
  }
}

TEST(RollToppings, SprinklesComeToRestOnTheRolls) {
  Workshop w("Strawberry", 3);
  w.machineStep();
  w.mix();
  w.topping();
  w.scrapeAll();
  w.rollsIntoCup();
  ASSERT_TRUE(w.until([&] { return w.at("DecorationPopup").activeSelf(); }, 5, "the decoration step"));
  const std::string dc = "DecorationPopup/DecorationCanvas/";
  w.tapUi(dc + "TabSprinkles");
  w.tapUi(dc + "SprinklesPanel/JarCircles");
  w.tapUi(dc + "SprinklesPanel/JarBears");
  w.seconds(5);
  // The ice cream as drawn: the four cup rolls.
  std::vector<Rect> rolls;
  for (int i = 1; i <= 4; ++i)
    rolls.push_back(w.at("IceCreamCup/CupRolls/CupRoll" + std::to_string(i)).getComponent<SpriteRenderer>()->worldBounds());
  std::vector<Rect> pieces;
  for (auto& c : w.at("IceCreamCup").children())
    if (c->getComponent<Rigidbody2D>() && !c->isBeingDestroyed())
      pieces.push_back(c->getComponent<Collider>()->worldBounds());
  int resting = 0;
  for (auto& c : w.at("IceCreamCup").children()) {
    if (!c->getComponent<Rigidbody2D>() || c->isBeingDestroyed()) continue;
    ++resting;
    // Its underside touches a roll's spiral face (the top 23 of the roll sprite's 200 px are clear above it).
    const Rect b = c->getComponent<Collider>()->worldBounds();
    const float x = b.x + b.w / 2;
    const bool onIceCream = std::any_of(rolls.begin(), rolls.end(), [&](const Rect& r) {
      return x >= r.x && x <= r.x + r.w && b.y <= r.y + r.h * (1 - 23.0f / 200) + 0.03f && b.y + b.h >= r.y;
    });
    // ...or on another sprinkle lying there (a little heap).
    const bool onAnother = std::any_of(pieces.begin(), pieces.end(), [&](const Rect& o) {
      return o.y < b.y - 0.05f && b.y <= o.y + o.h + 0.03f && x >= o.x - o.w * 0.5f && x <= o.x + o.w * 1.5f;
    });
    EXPECT_TRUE(onIceCream || onAnother) << c->name() << " rests with its underside at (" << x << ", " << b.y
                                         << "), off the rolls";
  }
  EXPECT_GE(resting, 5) << "most sprinkles land in the cup";
}
