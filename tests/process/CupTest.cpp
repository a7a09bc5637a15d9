// The rolls into the cup, through the real pointer path: one roll at a time,
// rolls released outside the cup, the drop hint at the cup, and the state in
// which the decoration stage begins; and the ground that removes what falls on it.
#include <gtest/gtest.h>

#include "machine/WorkshopDriver.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "shell/RollsDrag.h"

using namespace cr;
using namespace workshoptest;

namespace {

class CupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.machineStep();
    w.mix();
    w.topping();
    w.scrapeAll();
    w.until([&] { return w.colliderOn(cup()); }, 4, "the cup up");
  }
  SceneObject& cup() { return w.at("IceCreamCup"); }
  SceneObject& roll(int i) { return w.mp("PlateRolls/PlateRoll" + std::to_string(i)); }
  SceneObject& cupRoll(int i) { return w.at("IceCreamCup/CupRolls/CupRoll" + std::to_string(i)); }

  Workshop w;
};

TEST_F(CupTest, RollsGoIntoTheCupOneAtATime) {
  EXPECT_TRUE(w.colliderOn(roll(1)));
  for (int i = 2; i <= 4; ++i) EXPECT_FALSE(w.colliderOn(roll(i))) << "only the head roll is offered";

  // Held, the drop hint shows at the cup; released outside, the roll goes back and pulses.
  const Vec3 rest = roll(1).position();
  w.press(rest);
  EXPECT_EQ(w.sprite("Indicator").color, Color::white());
  EXPECT_EQ(w.at("Indicator").position(), cup().position());
  w.dragTo(rest, {3.5f, 3.0f, 0});
  w.release();
  EXPECT_EQ(roll(1).position(), rest);
  EXPECT_EQ(w.sprite("Indicator").color, Color::clear());
  EXPECT_TRUE(roll(1).getComponent<RollsDrag>());
  w.frames(20);
  EXPECT_NE(roll(1).getComponent<SpriteRenderer>()->color, Color::white());

  // Into the cup: taken during the drag; the cup closes until the roll has landed.
  w.press(rest);
  w.dragTo(rest, cup().position());
  w.frames(2);
  EXPECT_FALSE(roll(1).getComponent<RollsDrag>());
  EXPECT_FALSE(w.colliderOn(cup())) << "one roll at a time";
  EXPECT_EQ(w.log().count("PlateRoll1"), 1);
  EXPECT_EQ(roll(1).getComponent<SpriteRenderer>()->sortingLayer, "Default");
  EXPECT_EQ(roll(1).getComponent<SpriteRenderer>()->sortingOrder, 16);
  EXPECT_FALSE(w.colliderOn(roll(2))) << "the next roll waits for the landing";
  w.release();
  w.until([&] { return !roll(1).activeSelf(); }, 1.2, "the jump ends");
  EXPECT_NEAR(roll(1).position().x, cup().position().x, 1e-4f);
  EXPECT_NEAR(roll(1).position().y, cup().position().y, 1e-4f);
  EXPECT_LT(roll(1).rotation(), 90.0f) << "the turn is still running when the jump ends";
  EXPECT_TRUE(w.colliderOn(cup()));
  EXPECT_TRUE(w.colliderOn(roll(2)));
  EXPECT_EQ(w.process().verticaltolRollsCount, 1);
  w.seconds(0.5);
  EXPECT_NEAR(cupRoll(1).localScale().x, 0.5f, 1e-5f);
  EXPECT_EQ(cupRoll(2).localScale().x, 0.0f);
}

TEST_F(CupTest, AfterTheLastRollTheDecorationStageBegins) {
  w.rollsIntoCup();
  auto& p = w.process();
  EXPECT_EQ(w.log().count("All rolls placed"), 1);
  EXPECT_TRUE(p.horizontalRolls.empty());
  EXPECT_EQ(p.horizontolRollsCount, 4);
  EXPECT_EQ(p.verticaltolRollsCount, 4);
  EXPECT_EQ(cup().position(), (Vec3{0, -0.24f, 0}));
  EXPECT_FALSE(w.colliderOn(cup()));
  for (int i = 1; i <= 4; ++i)
    EXPECT_EQ(cupRoll(i).getComponent<SpriteRenderer>()->maskInteraction, MaskInteraction::VisibleOutsideMask);
  for (const char* o : {"IceCreamCup/CupColider", "GroundColider", "TableColider", "IceCreamCup/Stick", "DecorationPopup"})
    EXPECT_TRUE(w.at(o).activeSelf()) << o;
  EXPECT_FALSE(w.at("MakingProcessPopup").activeSelf());
  EXPECT_FALSE(w.at("DecorationPopup/DecorationCanvas/TapToEatButton").activeSelf());
  EXPECT_FALSE(w.at("TapToEat").activeSelf());
  EXPECT_EQ(w.sprite("Indicator").color, Color::clear());
  w.seconds(1);
  for (int i = 1; i <= 4; ++i) EXPECT_NEAR(cupRoll(i).localScale().x, 0.5f, 1e-5f) << "rolls stand in the cup";
}

TEST_F(CupTest, TheGroundDestroysWhateverEntersIt) {
  w.rollsIntoCup();
  SceneObject& ground = w.at("GroundColider");
  // A falling body and a plain collider with no body, both dropped onto the ground.
  SceneObject* falling = w.engine().createObject("Falling");
  falling->addComponent<BoxCollider2D>()->size = {0.3f, 0.3f};
  falling->addComponent<Rigidbody2D>();
  falling->setPosition({3.5f, 0, 0});
  SceneObject* still = w.engine().createObject("Still");
  still->addComponent<BoxCollider2D>()->size = {0.3f, 0.3f};
  still->setPosition({-3.5f, 3, 0});
  Ref<SceneObject> a(falling), b(still);
  w.frames(2);
  still->setPosition(ground.position() + Vec3{-3.5f, 0, 0});
  w.until([&] { return !a && !b; }, 3, "both gone");
  EXPECT_EQ(w.log().count("Ground"), 2);
  EXPECT_TRUE(cup().activeSelf()) << "the cup itself is not reached";
}

}  // namespace
