// The eating step in the real "IceCreamMaking" scene: a whole workshop played
// through real input up to the tap-to-eat button, then the rate-us popup (or
// its skip), the customer who ordered, bites, and the leave buttons through
// the real loading scene; plus the wiring of the customer figures against the
// order screen's, and the store link made from the settings file.
#include "support/GrownUpCheckDriver.h"
#include <gtest/gtest.h>

#include "eating/CustomerFace.h"
#include "eating/Eating.h"
#include "game/NextAction.h"
#include "game/GameComponents.h"
#include "machine/WorkshopDriver.h"
#include "menus/RateUsPopup.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Settings.h"
#include "platform/net/FixedConnectivity.h"
#include "platform/net/RecordingUrlOpener.h"
#include "platform/prefs/PreferenceStore.h"
#include "shell/LoadingBar.h"
#include "shell/ShellState.h"
#include "order/OrderState.h"

using namespace cr;
using namespace workshoptest;

namespace {

class EatingSceneTest : public ::testing::Test {
 protected:
  // Plays the workshop up to the decoration step's end.
  void playToTapToEat(net::Reachability reach, int chosenCustomer) {
    w.engine().state().get<OrderState>().chosenCustomer = chosenCustomer;
    static_cast<net::FixedConnectivity&>(w.engine().connectivity()).set(reach);
    w.machineStep();
    w.mix();
    w.topping();
    w.scrapeAll();
    w.rollsIntoCup();
    w.seconds(0.6);
    w.decorate();
    w.seconds(0.5);
    ASSERT_FALSE(w.at("TapToEat").activeSelf()) << "the eating step waits for the button";
    w.tapToEat();
    opened = w.now();
  }
  double since() { return w.now() - opened; }
  void runTo(double t) {
    while (since() < t - 1e-6) w.frames(1);
  }
  SceneObject& popup() { return w.at("TapToEat/RateUsCanvas/RateUsPopup"); }
  Eating& eating() { return *w.at("TapToEat").getComponent<Eating>(); }
  int bites() {
    int n = 0;
    for (auto& r : w.engine().roots()) n += r->name() == "Bite(Clone)" ? 1 : 0;
    return n;
  }
  net::RecordingUrlOpener& urls() { return static_cast<net::RecordingUrlOpener&>(w.engine().urls()); }

  double eatItAllUp();
  void endingSkipsThePopup(net::Reachability reach, bool rated, const char* line);

  Workshop w;
  double opened = 0;
};

}  // namespace

// Bites on what is left of the ice cream until it is all eaten up; returns the
// time the last bite was taken.
double EatingSceneTest::eatItAllUp() {
  for (int i = 0; i < 40 && !eating().eatenUp(); ++i) {
    std::vector<Rect> food = next::iceCreamToEat(w.engine());
    if (food.empty()) break;
    w.tap({food[0].x + food[0].w / 2, food[0].y + food[0].h / 2, 0});
    w.frames(2);
  }
  EXPECT_TRUE(eating().eatenUp());
  return since();
}

TEST_F(EatingSceneTest, OnlineTheRateUsPopupComesAfterTheCheerAndLaterLeavesTheEndingAsItWas) {
  playToTapToEat(net::Reachability::ViaLocalArea, 2);
  EXPECT_FALSE(popup().activeInHierarchy()) << "never before the first bite";
  runTo(2.0);
  EXPECT_NEAR(w.at("TapToEat/Characters/Customer3").position().x, 0, 1e-4);
  EXPECT_EQ(w.at("TapToEat/Characters/Customer1").position().x, -8.5f);
  runTo(5.9);
  w.tap({-0.9f, -0.45f, 0});
  EXPECT_EQ(bites(), 0) << "the tap hint first";
  runTo(6.1);
  w.tap({0.2f, 2.8f, 0});  // on the customer, not on the ice cream: no bite
  const double lastBite = eatItAllUp();
  EXPECT_GE(bites(), 2);
  EXPECT_FALSE(popup().activeSelf());
  runTo(lastBite + Eating::kCheerDelay + 0.1);
  EXPECT_GE(w.audio().playCount("wohoo"), 1) << "the cheer";
  EXPECT_FALSE(popup().activeSelf()) << "the happy ending has its moment";
  runTo(lastBite + Eating::kCheerDelay + Eating::kAfterCheerDelay + 0.1);
  ASSERT_TRUE(popup().activeInHierarchy()) << "after the cheer";
  const float customerX = w.at("TapToEat/Characters/Customer3").position().x;

  w.tapUi("TapToEat/RateUsCanvas/RateUsPopup/LaterButton");
  EXPECT_FALSE(popup().activeSelf());
  EXPECT_FALSE(w.engine().prefs().hasKey("RateUs"));
  w.seconds(3);
  EXPECT_EQ(w.at("TapToEat/Characters/Customer3").position().x, customerX) << "no second arrival";
  ASSERT_TRUE(w.at("TapToEat/EatingCanvas/Home").activeSelf());
  EXPECT_TRUE(w.at("TapToEat/EatingCanvas/NextCustomer").activeSelf());
  w.tapUi("TapToEat/EatingCanvas/Home");
  EXPECT_EQ(w.engine().activeScene(), "LoadingScene");
  w.seconds(4.2);
  EXPECT_EQ(w.engine().activeScene(), "MainMenu");
}

// Offline ("check 2") or rated before ("check 1"): the ending asks, after the
// cheer only, and the popup stays away.
void EatingSceneTest::endingSkipsThePopup(net::Reachability reach, bool rated, const char* line) {
  if (rated) w.engine().prefs().setInt("RateUs", 1);
  playToTapToEat(reach, 0);
  runTo(6.1);
  const double lastBite = eatItAllUp();
  EXPECT_EQ(w.log().count(line), 0) << "asked only after the cheer";
  runTo(lastBite + Eating::kCheerDelay + Eating::kAfterCheerDelay + 0.1);
  EXPECT_EQ(w.log().count(line), 1);
  EXPECT_FALSE(popup().activeSelf());
  EXPECT_TRUE(urls().opened().empty());
  w.tapUi("TapToEat/EatingCanvas/NextCustomer");
  EXPECT_EQ(w.engine().activeScene(), "LoadingScene");
  EXPECT_EQ(w.engine().state().get<ShellState>().nextLevelToLoad, "LevelSelection");
}

TEST_F(EatingSceneTest, OfflineTheEndingSkipsThePopupWithCheck2) {
  endingSkipsThePopup(net::Reachability::NotReachable, false, "check 2");
}

TEST_F(EatingSceneTest, RatedPlayerSkipsThePopupWithCheck1) {
  endingSkipsThePopup(net::Reachability::ViaCarrierData, true, "check 1");
}

TEST_F(EatingSceneTest, TapsBehindTheRateUsPopupReachNeitherTheLeaveButtonsNorTheCustomer) {
  playToTapToEat(net::Reachability::ViaLocalArea, 2);
  runTo(6.1);
  const double lastBite = eatItAllUp();
  runTo(lastBite + Eating::kCheerDelay + Eating::kAfterCheerDelay + 0.1);
  ASSERT_TRUE(popup().activeInHierarchy());
  const int before = bites();
  w.tapUi("TapToEat/EatingCanvas/Home");
  w.tap({0.2f, 2.8f, 0});
  w.frames(2);
  EXPECT_EQ(w.engine().activeScene(), "IceCreamMaking") << "the popup's shade takes the taps behind it";
  EXPECT_EQ(bites(), before);
  EXPECT_TRUE(popup().activeSelf());
}

TEST_F(EatingSceneTest, CustomerFiguresAreTheOrderScreensInTheSameOrder) {
  // A missing object, renderer or sprite gives "(none)", so a wiring gap shows up as a readable
  // mismatch and not as a null access.
  auto spriteOf = [](SceneObject* o) {
    auto* r = o ? o->getComponent<SpriteRenderer>() : nullptr;
    return r && r->sprite ? r->sprite->name : std::string("(none)");
  };
  // Names are copied out as strings before the order screen is loaded, so the comparison needs no
  // object of the eating scene.
  std::vector<std::string> eatingFigures;
  std::vector<std::string> eatingFaces;
  for (auto& c : eating().characters) {
    eatingFigures.push_back(spriteOf(c.get()));
    auto* face = c->getComponent<cr::CustomerFace>();
    eatingFaces.push_back(face && face->open ? face->open->name : std::string("(none)"));
  }

  w.engine().loadSceneNow("LevelSelection");
  auto* order = w.engine().findObjectOfType<LevelSelection>();
  ASSERT_NE(order, nullptr);
  ASSERT_EQ(order->characters.size(), 3u);
  // Equal sizes are required before the loop, which uses one index for both lists.
  ASSERT_EQ(eatingFigures.size(), order->characters.size());
  // The same figures, resting; each opens its mouth for a bite.
  for (size_t i = 0; i < eatingFigures.size(); ++i) {
    // The index chosen on the order screen also picks the figure here, so a different order would
    // bring in someone other than the customer who ordered. Figure "order/customer_1" must open
    // its mouth with "order/customer_1_eat".
    EXPECT_EQ(eatingFigures[i], spriteOf(order->characters[i].get())) << "customer " << i;
    EXPECT_EQ(eatingFaces[i], spriteOf(order->characters[i].get()) + "_eat") << "customer " << i;
  }
}

TEST(EatingSceneSettings, RateButtonOpensTheStorePageOfThePackageNameFromTheSettingsAndStoresOnlyAfterTheCheck) {
  HeadlessOptions o;
  o.contentDir = crtest::contentDir();
  loadSettingsFile(crtest::contentDir() / "settings.json", o.settings);
  ASSERT_TRUE(o.settings.count("RateUsPopup.rateUsLink"));
  EXPECT_EQ(o.settings["RateUsPopup.rateUsLink"], o.settings["MobAdsNetwork.PackageName"]) << "one package name";
  HeadlessRunner h(o, {}, [](ComponentRegistry& r) { registerGameComponents(r); });
  h.engine().loadSceneNow("IceCreamMaking");
  h.step();
  // The eating step, then what its ending asks: the rate-us popup.
  objectAt(h.engine(), "TapToEat")->setActive(true);
  SceneObject* popup = objectAt(h.engine(), "TapToEat/RateUsCanvas/RateUsPopup");
  popup->getComponent<RateUsPopup>()->checkInternetConnectivity();
  h.step();
  ASSERT_TRUE(popup->activeInHierarchy());
  h.tapWorld(objectAt(h.engine(), "TapToEat/RateUsCanvas/RateUsPopup/RateButton")->position());
  auto& urls = static_cast<net::RecordingUrlOpener&>(h.engine().urls());
  EXPECT_TRUE(urls.opened().empty()) << "the grown-up check asks first";
  h.step(10);
  // A child who cannot answer: nothing stored, the popup comes back as if never shown.
  crtest::tapCheckKey(h, "CloseButton");
  h.step(10);
  EXPECT_TRUE(urls.opened().empty());
  EXPECT_FALSE(h.engine().prefs().hasKey("RateUs"));
  h.runRealSeconds(5);  // past the check's rest after a failed attempt
  popup->getComponent<RateUsPopup>()->checkInternetConnectivity();
  h.step();
  ASSERT_TRUE(popup->activeInHierarchy());
  h.tapWorld(objectAt(h.engine(), "TapToEat/RateUsCanvas/RateUsPopup/RateButton")->position());
  h.step(10);
  crtest::answerCheck(h);
  EXPECT_EQ(urls.opened(), std::vector<std::string>{"market://details?id=com.chillyrolls.game"});
  EXPECT_EQ(h.engine().prefs().getInt("RateUs"), 1);
  EXPECT_FALSE(popup->activeSelf());
}

namespace {

// The ending as the child sees it: every customer stands behind the counter
// (the foot of the figure is below the counter's top and the counter is drawn
// over it), and the cup, drawn over the counter, stands on its wooden top when
// it has moved to its eating height, so an emptied cup never shows a customer
// standing on or in it.
TEST(EatingLayout, EveryCustomerStandsBehindTheCounterAndTheCupStandsOnIt) {
  Workshop w;
  SpriteRenderer& counter = w.sprite("TapToEat/EatingCounter");
  SpriteRenderer& cup = w.sprite("IceCreamCup");
  const Rect top = counter.worldBounds();
  const float counterTop = top.y + top.h;
  const float woodDepth = 0.62f;  // the wooden top's surface, above its front edge
  const Rect c = cup.worldBounds();
  const float cupBottomAtEating = c.y - w.at("IceCreamCup").position().y + IceCreamMakingProcess::kEatingCupY;
  EXPECT_LE(cupBottomAtEating, counterTop);
  EXPECT_GE(cupBottomAtEating, counterTop - woodDepth);
  EXPECT_GT(cup.sortingOrder, counter.sortingOrder);
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE("Customer" + std::to_string(i));
    SpriteRenderer& figure = w.sprite("TapToEat/Characters/Customer" + std::to_string(i));
    EXPECT_LT(figure.worldBounds().y, counterTop - 0.2f) << "its feet are hidden";
    EXPECT_LT(figure.sortingOrder, counter.sortingOrder);
    EXPECT_EQ(figure.sortingLayer, counter.sortingLayer);
  }
  EXPECT_EQ(counter.sortingLayer, cup.sortingLayer);
}

}  // namespace
