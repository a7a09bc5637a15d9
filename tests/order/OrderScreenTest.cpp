// The order screen driven headless from its real scene: customers, the order,
// the flavour buttons, the settings menu, the music and home buttons, and the
// payment with banknotes dragged to the till.
#include <gtest/gtest.h>

#include "menus/RateGame.h"
#include "menus/RatePromptFixture.h"
#include "menus/SaveValues.h"
#include "order/CashCounter.h"
#include "order/CharacterHandler.h"
#include "order/LevelSelection.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/CashDrag.h"
#include "shell/LoadingBar.h"

using namespace cr;
using namespace crtest;

namespace {

const char* kFlavours[] = {"Blueberry", "Chocolate", "Pineapple", "Strawberry", "Orange", "Kiwi"};

struct OrderScreen {
  StoreDir store;
  Booted b;
  explicit OrderScreen(uint64_t seed = 1) : b(bootGame(contentDir(), store, testUtcStart(), seed)) {
    engine().loadSceneNow("LevelSelection");
  }
  Engine& engine() { return b.engine(); }
  HeadlessRunner& h() { return *b.runner; }
  LevelSelection& screen() { return *engine().findObjectOfType<LevelSelection>(); }
  SceneObject* at(const std::string& path) { return objectAt(engine(), path); }
  SceneObject* customer() { return screen().characters[screen().number].get(); }
  SceneObject* orderBox() { return customer()->child(0); }
  // The flavour the customer asked for (the order box's sprite name).
  std::string ordered() {
    return CharacterHandler::spriteName(orderBox()->child(0)->getComponent<SpriteRenderer>()->sprite);
  }
  SceneObject* flavourButton(const std::string& name) { return at("SelectionCanvas/FlavourPanel/" + name); }
  CashCounter& counter() { return *at("PaymentPopup/CashCounter")->getComponent<CashCounter>(); }
  int plays(const std::string& sound) { return engine().audio().playCount(sound); }
  // Customer in (2 s) and the order shown (2 s more).
  void waitForOrder() {
    h().runGameSeconds(LevelSelection::kWalkInSeconds + CharacterHandler::kOrderDelaySeconds);
    ASSERT_TRUE(orderBox()->activeSelf());
  }
  // Drags a banknote from `grip` (world) along `path` (pointer positions, world), one frame each.
  void drag(Vec3 grip, std::initializer_list<Vec3> path) {
    h().pressWorld(grip);
    h().step();
    for (Vec3 p : path) {
      h().moveWorld(p);
      h().step();
    }
  }
};

}  // namespace

TEST(OrderScreen, AWholeOrderFromTheWalkInToTheHandOverToTheWorkshop) {
  OrderScreen s;
  Engine& e = s.engine();
  s.h().step();
  // The prompt is not due on a first visit: no prompt canvas, and the customer is on the way.
  EXPECT_EQ(e.find("RatePopupCanvas(Clone)"), nullptr);
  EXPECT_EQ(SaveValues::GetNumberOfSessions(e), 1);
  EXPECT_EQ(LevelSelection::choosed, 0);
  EXPECT_EQ(LevelSelection::flavourSelected, "");
  SceneObject* who = s.customer();
  EXPECT_LT(who->position().x, 7.5f);

  // The walk takes 2 s; the order box shows 2 s after the walk, not 2 s after the start.
  s.h().runGameSeconds(LevelSelection::kWalkInSeconds);
  EXPECT_NEAR(who->position().x, 0.0f, 1e-4f);
  EXPECT_TRUE(who->getComponent<CharacterHandler>()->enabled());
  s.h().runGameSeconds(1.9);
  EXPECT_FALSE(s.orderBox()->activeSelf());
  EXPECT_EQ(s.plays("Tin"), 0);
  s.h().runGameSeconds(0.1);
  ASSERT_TRUE(s.orderBox()->activeSelf());
  EXPECT_EQ(s.plays("Tin"), 1);
  EXPECT_TRUE(e.log().contains("OrderedFood"));

  // Only the ordered flavour's button is enabled and pulses; a tap on another does nothing.
  std::string wanted = s.ordered();
  for (const char* f : kFlavours) {
    bool match = wanted == f;
    EXPECT_EQ(s.flavourButton(f)->getComponent<Button>()->enabled(), match) << f;
    EXPECT_EQ(e.tweens().countFor(s.flavourButton(f)->getComponent<Image>()), match ? 1u : 0u) << f;
  }
  const char* wrong = wanted == "Kiwi" ? "Orange" : "Kiwi";
  tapObject(s.h(), s.flavourButton(wrong));
  EXPECT_EQ(LevelSelection::flavourSelected, "");
  EXPECT_FALSE(s.at("PaymentPopup")->activeSelf());

  tapObject(s.h(), s.flavourButton(wanted));
  EXPECT_EQ(LevelSelection::flavourSelected, wanted);
  EXPECT_EQ(LevelSelection::choosed, s.screen().number);
  EXPECT_EQ(SaveValues::GetNumberOfCustomEvents(e), 1);
  EXPECT_EQ(s.plays("wohoo"), 1);
  EXPECT_FALSE(s.at("SelectionCanvas")->activeSelf());
  EXPECT_FALSE(s.orderBox()->activeSelf());
  ASSERT_TRUE(s.at("PaymentPopup")->activeSelf());
  s.h().runGameSeconds(LevelSelection::kStepAsideSeconds);
  EXPECT_NEAR(who->position().x, LevelSelection::kStepAsideX, 1e-4f);

  // The counter shows the amount and lays out one note per 2 of it, all on one spot.
  CashCounter& counter = s.counter();
  int amount = counter.randomlyGenerated;
  EXPECT_EQ(amount % 2, 0);
  EXPECT_EQ(s.at("PaymentPopup/PaymentCanvas/PriceTag/Amount")->getComponent<Text>()->text, std::to_string(amount));
  auto notes = counter.generatedCash;
  ASSERT_EQ(static_cast<int>(notes.size()), amount / 2);
  Vec3 spot = s.at("PaymentPopup/CashPosition")->position();
  for (auto& n : notes) {
    EXPECT_EQ(n->position(), (Vec3{spot.x, spot.y, 0}));
    EXPECT_TRUE(n->compareTag("Cash"));
    EXPECT_NE(n->getComponent<CashDrag>(), nullptr);
  }

  // Each note dragged into the area is taken: on the till, ringing the register.
  Vec3 till = CashCounter::kTillPosition;
  for (size_t i = 0; i < notes.size(); ++i) {
    s.drag(spot, {{-1.5f, -1.3f, 0}, {0.4f, -1.2f, 0}, {1.0f, -1.0f, 0}});
    s.h().release();
    s.h().step();
    SceneObject* note = notes[i].get();  // the top-most note is the one picked up: the last laid out
    (void)note;
    EXPECT_EQ(static_cast<int>(counter.generatedCash.size()), static_cast<int>(notes.size() - i - 1));
    EXPECT_EQ(s.plays("cash register"), static_cast<int>(i + 1));
  }
  for (auto& n : notes) {
    EXPECT_EQ(n->position(), till);
    EXPECT_EQ(n->getComponent<CashDrag>(), nullptr);
    auto* sprite = n->getComponent<SpriteRenderer>();
    EXPECT_EQ(sprite->sortingLayer, "Default");
    EXPECT_EQ(sprite->sortingOrder, 10);
  }
  EXPECT_EQ(s.plays("CuteThankYou"), 1);
  SceneObject* next = s.at("PaymentPopup/PaymentCanvas/NextButton");
  ASSERT_TRUE(next->activeSelf());

  // Next: a click, the fade wait of 0.8 s of real time, then the loading scene with the workshop as target.
  tapObject(s.h(), next);
  EXPECT_EQ(s.plays("Click"), 1);
  EXPECT_EQ(e.activeScene(), "LevelSelection");
  s.h().runRealSeconds(0.8);
  EXPECT_EQ(e.activeScene(), "LoadingScene");
  EXPECT_EQ(LoadingBar::nextLevelToLoad, "IceCreamMaking");
  // The order is carried on.
  EXPECT_EQ(LevelSelection::flavourSelected, wanted);
  for (auto& line : e.log().lines()) {
    if (std::getenv("ORDER_LOG")) std::printf("%d %s\n", static_cast<int>(line.level), line.text.c_str());
    EXPECT_NE(line.level, LogLevel::Error) << line.text;
  }
}
