// Bites on the real workshop's eating step, reached by playing a visit: a
// press beside the ice cream takes none, a press on it cuts a bite-shaped
// piece out where it lands (a sprite mask) and the customer opens the mouth
// and chews; the sixth bite eats
// the rest, the customer cheers ("wohoo", the burst, the cheering face), the
// leave buttons bounce once, and presses after that do nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/Autoplay.h"
#include "eating/Eating.h"
#include "game/GameComponents.h"
#include "game/NextAction.h"
#include "order/LevelSelection.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "support/AutoplayRunner.h"
#include "support/Fixture.h"
#include "order/OrderState.h"

namespace {

class Bites : public testing::Test {
 protected:
  void SetUp() override {
    runner_ = crtest::autoplayRunnerOnMenu(4);
    cr::app::AutoplayPlan plan;
    plan.seed = 4;
    plan.stopBefore = "eating";
    ASSERT_TRUE(cr::app::autoplay(*runner_, plan).stopped);
    eating_ = e().findObjectOfType<cr::Eating>();
    ASSERT_NE(eating_, nullptr);
    // The rate-us popup (a grown-up's) is answered later; the arrival runs out.
    for (int i = 0; i < 60 * 12 && !eating_->bite; ++i) {
      if (cr::Button* b = cr::next::reachableButton(e(), "btnLaterEventClick"))
        runner_->tapAt(*cr::next::buttonPixel(e(), *b));
      runner_->step();
    }
    ASSERT_TRUE(eating_->bite);
    runner_->step(30);
  }
  void TearDown() override { runner_.reset(); }
  cr::Engine& e() { return runner_->engine(); }
  int masks() {
    int n = 0;
    for (auto& r : e().roots())
      if (r->name() == "Bite(Clone)" && r->getComponent<cr::SpriteMask>()) ++n;
    return n;
  }
  std::string face() { return eating_->servedCustomer()->getComponent<cr::SpriteRenderer>()->sprite->name; }
  void tap(cr::Vec3 world) { runner_->tapWorld(world); }
  // A spot on the ice cream not yet bitten: the middle of roll `i`, a little up or down.
  cr::Vec3 onRoll(size_t i, float dy) {
    cr::Rect r = eating_->iceCream[i]->getComponent<cr::SpriteRenderer>()->worldBounds();
    return {r.x + r.w / 2, r.y + r.h / 2 + dy, 0};
  }
  std::unique_ptr<cr::HeadlessRunner> runner_;
  cr::Eating* eating_ = nullptr;
};

}  // namespace

TEST_F(Bites, OnlyTheIceCreamIsBittenAndTheSixthBiteEndsTheMealWithACheer) {
  const int sounds = e().audio().playCount("eating");
  const std::string customer = "order/customer_" + std::to_string(e().state().get<cr::OrderState>().chosenCustomer + 1);
  EXPECT_EQ(face(), customer) << "resting face while waiting";

  // Beside the ice cream: on the customer, the counter, the sky.
  for (cr::Vec3 miss : {cr::Vec3{0, 3.5f, 0}, cr::Vec3{-3.5f, -4, 0}, cr::Vec3{3.8f, 5.5f, 0}}) tap(miss);
  EXPECT_EQ(eating_->bites(), 0);
  EXPECT_EQ(masks(), 0);
  EXPECT_EQ(e().audio().playCount("eating"), sounds);
  EXPECT_FALSE(eating_->home->activeSelf()) << "no bite, no way on yet";

  const cr::Vec3 first = onRoll(0, 0.2f);
  tap(first);
  ASSERT_EQ(eating_->bites(), 1);
  ASSERT_EQ(masks(), 1);
  for (auto& r : e().roots())
    if (r->name() == "Bite(Clone)") {
      EXPECT_NEAR(r->position().x, first.x, 0.02f);
      EXPECT_NEAR(r->position().y, first.y, 0.02f);
    }
  EXPECT_EQ(e().audio().playCount("eating"), sounds + 1);
  EXPECT_EQ(face(), customer + "_eat") << "the mouth opens for the bite";
  runner_->step(20);
  EXPECT_EQ(face(), customer + "_chew") << "then chews";
  runner_->step(60);
  EXPECT_EQ(face(), customer) << "and rests";
  EXPECT_TRUE(eating_->home->activeSelf());

  const cr::Vec3 rest[] = {onRoll(1, 0.2f), onRoll(2, 0.2f), onRoll(3, 0.2f), onRoll(0, -0.3f), onRoll(2, -0.3f)};
  for (cr::Vec3 p : rest) tap(p);
  ASSERT_EQ(eating_->bites(), 6);
  EXPECT_TRUE(eating_->eatenUp());
  const cr::Vec3 homeScale = eating_->home->localScale();
  const int wohoo = e().audio().playCount("wohoo");

  runner_->runGameSeconds(cr::Eating::kEatenFadeSeconds + 0.05);
  EXPECT_TRUE(eating_->iceCreamLeft().empty()) << "the cup is empty";
  EXPECT_TRUE(cr::next::iceCreamToEat(e()).empty());
  EXPECT_EQ(e().audio().playCount("wohoo"), wohoo) << "the cheer comes after the last bite is chewed";

  runner_->runGameSeconds(cr::Eating::kCheerDelay - cr::Eating::kEatenFadeSeconds + 0.05);
  EXPECT_EQ(e().audio().playCount("wohoo"), wohoo + 1);
  EXPECT_TRUE(eating_->cheer->getComponent<cr::ParticleSystem>()->isPlaying());
  EXPECT_EQ(face(), customer + "_cheer");
  EXPECT_GT(eating_->home->localScale().x, homeScale.x) << "the buttons bounce";
  runner_->runGameSeconds(cr::Eating::kBounceSeconds);
  EXPECT_FLOAT_EQ(eating_->home->localScale().x, homeScale.x) << "once";
  EXPECT_FLOAT_EQ(eating_->levelSelection->localScale().x, eating_->levelSelection->localScale().y);

  tap(onRoll(1, -0.3f));
  runner_->step(60);
  EXPECT_EQ(eating_->bites(), 6) << "nothing more to bite";
  EXPECT_EQ(masks(), 6);
  EXPECT_EQ(e().audio().playCount("eating"), sounds + 6);
  EXPECT_EQ(face(), customer + "_cheer");
}

namespace {

// The sprinkles (the cup's children with a body) and their world centres.
std::vector<cr::SceneObject*> sprinkles(cr::SceneObject& cup) {
  std::vector<cr::SceneObject*> out;
  std::function<void(cr::SceneObject&)> walk = [&](cr::SceneObject& o) {
    for (auto& c : o.children()) {
      if (c->getComponent<cr::Rigidbody2D>() && !c->isBeingDestroyed()) out.push_back(c.get());
      walk(*c);
    }
  };
  walk(cup);
  return out;
}

}  // namespace

// A bite takes the sprinkles that rested on what it took: those in the bite
// or above it in its column fade and are removed; the others stay.
TEST_F(Bites, SprinklesInOrOverABiteGoWithIt) {
  cr::SceneObject& cup = *e().find("IceCreamCup");
  auto before = sprinkles(cup);
  ASSERT_GE(before.size(), 4u) << "the visit decorated with sprinkles";
  // Bite under the sprinkle that lies highest over a roll.
  cr::SceneObject* top = *std::max_element(before.begin(), before.end(), [](cr::SceneObject* a, cr::SceneObject* b) {
    return a->position().y < b->position().y;
  });
  const cr::Vec3 at = top->position() + cr::Vec3{0, -0.3f, 0};
  std::vector<cr::Ref<cr::SceneObject>> kept;
  for (cr::SceneObject* s : before)
    if (std::abs(s->position().x - at.x) > 1.2f) kept.emplace_back(s);
  ASSERT_FALSE(kept.empty()) << "some sprinkles lie well beside the bite";
  const int bites = eating_->bites();
  tap(at);
  runner_->step();
  ASSERT_EQ(eating_->bites(), bites + 1) << "the press bit the ice cream";
  runner_->step(static_cast<int>(cr::Eating::kSprinkleGoSeconds * 60) + 2);
  auto after = sprinkles(cup);
  EXPECT_EQ(std::find(after.begin(), after.end(), top), after.end()) << "the sprinkle over the bite is gone";
  EXPECT_LT(after.size(), before.size());
  for (auto& k : kept)
    EXPECT_TRUE(k && std::find(after.begin(), after.end(), k.get()) != after.end()) << "one beside it stays";
}
