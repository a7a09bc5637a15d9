// The rolls into the cup, through the real pointer path: one roll at a time,
// rolls released outside the cup, the drop hint at the cup, and the state in
// which the decoration stage begins; and the ground that removes what falls on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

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
  const int praised = w.praises();
  w.press(rest);
  std::optional<double> taken;
  for (int i = 1; i <= 30 && !taken; ++i) {
    w.run().moveWorld(lerp(rest, cup().position(), std::min(1.0f, static_cast<float>(i) / 20.0f)));
    w.frames(1);
    if (!roll(1).getComponent<RollsDrag>()) taken = w.now();
  }
  ASSERT_TRUE(taken) << "the cup never took the roll";
  w.frames(1);
  EXPECT_FALSE(w.colliderOn(cup())) << "one roll at a time";
  EXPECT_EQ(w.log().count("PlateRoll1"), 1);
  EXPECT_EQ(roll(1).getComponent<SpriteRenderer>()->sortingLayer, "Default");
  EXPECT_EQ(roll(1).getComponent<SpriteRenderer>()->sortingOrder, 16);
  EXPECT_FALSE(w.colliderOn(roll(2))) << "the next roll waits for the landing";
  EXPECT_EQ(w.praises(), praised) << "no praise for the take";
  w.release();

  // A quarter turn over 2 s (the default ease-out) while the roll jumps for 1 s:
  // it has turned 39 degrees half-way through the jump and 67.5 when it lands.
  w.until([&] { return w.now() - *taken >= 0.5 - 1e-6; }, 1, "half the jump");
  EXPECT_NEAR(roll(1).rotation(), 90.0f * (1 - 0.75f * 0.75f), 2.0f);
  EXPECT_TRUE(roll(1).activeSelf());
  w.until([&] { return !roll(1).activeSelf(); }, 1.2, "the jump ends");
  EXPECT_NEAR(w.now() - *taken, 1.0, 1.0 / kFps + 1e-6);
  EXPECT_NEAR(roll(1).position().x, cup().position().x, 1e-4f);
  EXPECT_NEAR(roll(1).position().y, cup().position().y, 1e-4f);
  EXPECT_NEAR(roll(1).rotation(), 67.5f, 1.5f) << "the turn is still running when the jump ends";
  // The landing is praised in its own frame.
  EXPECT_EQ(w.praises(), praised + 1);
  EXPECT_EQ(w.lastPraise(), w.now());
  EXPECT_TRUE(w.colliderOn(cup()));
  EXPECT_TRUE(w.colliderOn(roll(2)));
  EXPECT_EQ(w.process().rollsPlaced, 1);
  w.seconds(0.5);
  EXPECT_NEAR(cupRoll(1).localScale().x, 0.5f, 1e-5f);
  EXPECT_EQ(cupRoll(2).localScale().x, 0.0f);
  EXPECT_NE(roll(2).getComponent<SpriteRenderer>()->color, Color::white()) << "the next roll pulses";
  w.seconds(0.5);
  EXPECT_NEAR(roll(1).rotation(), 90.0f, 1e-3f) << "the quarter turn ends 2 s after the take";
  EXPECT_EQ(w.praises(), praised + 1);
}

TEST_F(CupTest, AfterTheLastRollTheDecorationStageBegins) {
  w.rollsIntoCup();
  auto& p = w.process();
  EXPECT_EQ(w.log().count("All rolls placed"), 1);
  EXPECT_TRUE(p.horizontalRolls.empty());
  EXPECT_EQ(p.rollsFormed, 4);
  EXPECT_EQ(p.rollsPlaced, 4);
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
