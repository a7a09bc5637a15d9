// The eating step in the real "IceCreamMaking" scene: a whole workshop played
// through real input up to the tap-to-eat button, then the rate-us popup (or
// its skip), the customer who ordered, bites, and the leave buttons through
// the real loading scene; plus the wiring of the customer figures against the
// order screen's, and the store link made from the settings file.
#include "support/GrownUpCheckDriver.h"
#include <gtest/gtest.h>

#include "eating/CustomerFace.h"
#include "eating/Eating.h"
#include "game/GameComponents.h"
#include "machine/WorkshopDriver.h"
#include "menus/RateUsPopup.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Settings.h"
#include "platform/net/FixedConnectivity.h"
#include "platform/net/RecordingUrlOpener.h"
#include "platform/prefs/PreferenceStore.h"
#include "shell/LoadingBar.h"

using namespace cr;
using namespace workshoptest;

namespace {

class EatingSceneTest : public ::testing::Test {
 protected:
  // Plays the workshop up to the decoration step's end.
  void playToTapToEat(net::Reachability reach, int choosed) {
    LevelSelection::choosed = choosed;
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

  Workshop w;
  double opened = 0;
};

}  // namespace

TEST_F(EatingSceneTest, OnlineFirstVisitShowsRateUsThenLaterBringsTheCustomerToBiteAndHomeLeadsToTheMenu) {
  playToTapToEat(net::Reachability::ViaLocalArea, 2);
  EXPECT_TRUE(popup().activeInHierarchy()) << "asked by the tap-to-eat button";
  runTo(2.0);
  EXPECT_NEAR(w.at("TapToEat/Characters/Customer3").position().x, 0, 1e-4) << "the customer comes behind the popup";
  EXPECT_EQ(w.at("TapToEat/Characters/Customer1").position().x, -8.5f);

  w.tapUi("TapToEat/RateUsCanvas/RateUsPopup/LaterButton");
  EXPECT_FALSE(popup().activeSelf());
  EXPECT_FALSE(w.engine().prefs().hasKey("RateUs"));
  const double later = since();
  runTo(later + 5.9);
  w.tap({0, 2, 0});
  EXPECT_EQ(bites(), 0) << "the arrival runs again after the popup";
  runTo(later + 6.1);

  w.tap({0.2f, 2.8f, 0});  // on the customer, not on the ice cream: no bite
  w.tap({-0.9f, -0.45f, 0});
  w.tap({0.3f, -0.45f, 0});
  EXPECT_EQ(bites(), 2);
  EXPECT_EQ(w.audio().playCount("eating"), 2);
  SceneObject& home = w.at("TapToEat/EatingCanvas/Home");
  ASSERT_TRUE(home.activeSelf());
  EXPECT_TRUE(w.at("TapToEat/EatingCanvas/NextCustomer").activeSelf());
  w.tapUi("TapToEat/EatingCanvas/Home");
  EXPECT_EQ(w.engine().activeScene(), "LoadingScene");
  w.seconds(4.2);
  EXPECT_EQ(w.engine().activeScene(), "MainMenu");
}

TEST_F(EatingSceneTest, OfflineTheVisitGoesStraightToEatingAndNextCustomerLeadsToTheOrderScreen) {
  playToTapToEat(net::Reachability::NotReachable, 0);
  EXPECT_EQ(w.log().count("check 2"), 1);
  EXPECT_FALSE(popup().activeSelf());
  runTo(5.9);
  w.tap({0, 0, 0});
  EXPECT_EQ(bites(), 0);
  runTo(6.1);
  EXPECT_NEAR(w.at("TapToEat/Characters/Customer1").position().x, 0, 1e-4);
  w.tap({0, 0, 0});
  EXPECT_EQ(bites(), 1);
  w.tapUi("TapToEat/EatingCanvas/NextCustomer");
  EXPECT_EQ(w.engine().activeScene(), "LoadingScene");
  EXPECT_EQ(LoadingBar::nextLevelToLoad, "LevelSelection");
  w.seconds(4.2);
  EXPECT_EQ(w.engine().activeScene(), "LevelSelection");
}

TEST_F(EatingSceneTest, TapsBehindTheRateUsPopupLeaveNoBite) {
  playToTapToEat(net::Reachability::ViaLocalArea, 2);
  ASSERT_TRUE(popup().activeInHierarchy());
  runTo(6.5);  // the customer has arrived behind the popup
  w.tap({0.2f, 2.8f, 0});  // the customer's face, above the popup
  w.tap({-1.0f, 0.5f, 0});  // the panel's text
  EXPECT_EQ(bites(), 0) << "the popup's shade takes the taps behind it";
  EXPECT_TRUE(popup().activeSelf());
}

TEST_F(EatingSceneTest, RatedPlayerSkipsThePopupWithCheck1) {
  w.engine().prefs().setInt("RateUs", 1);
  playToTapToEat(net::Reachability::ViaCarrierData, 1);
  EXPECT_EQ(w.log().count("check 1"), 1);
  EXPECT_FALSE(popup().activeSelf());
  EXPECT_TRUE(urls().opened().empty());
}

TEST_F(EatingSceneTest, CustomerFiguresAreTheOrderScreensInTheSameOrder) {
  auto spriteOf = [](SceneObject* o) {
    auto* r = o ? o->getComponent<SpriteRenderer>() : nullptr;
    return r && r->sprite ? r->sprite->name : std::string("(none)");
  };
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
  ASSERT_EQ(eatingFigures.size(), order->characters.size());
  // The same figures, resting; each opens its mouth for a bite.
  for (size_t i = 0; i < eatingFigures.size(); ++i) {
    EXPECT_EQ(eatingFigures[i], spriteOf(order->characters[i].get())) << "customer " << i;
    EXPECT_EQ(eatingFaces[i], spriteOf(order->characters[i].get()) + "_eat") << "customer " << i;
  }
}

TEST(EatingSceneSettings, RateButtonOpensTheStorePageOfThePackageNameFromTheSettings) {
  HeadlessOptions o;
  o.contentDir = crtest::contentDir();
  loadSettingsFile(crtest::contentDir() / "settings.json", o.settings);
  ASSERT_TRUE(o.settings.count("RateUsPopup.rateUsLink"));
  EXPECT_EQ(o.settings["RateUsPopup.rateUsLink"], o.settings["MobAdsNetwork.PackageName"]) << "one package name";
  resetGameState();
  HeadlessRunner h(o, {}, [](ComponentRegistry& r) { registerGameComponents(r); });
  h.engine().loadSceneNow("IceCreamMaking");
  h.step();
  // What the tap-to-eat button does: open the popup, then ask the rate-us popup to appear.
  objectAt(h.engine(), "TapToEat")->setActive(true);
  SceneObject* popup = objectAt(h.engine(), "TapToEat/RateUsCanvas/RateUsPopup");
  popup->getComponent<RateUsPopup>()->checkInternetConnectivity();
  h.step();
  ASSERT_TRUE(popup->activeInHierarchy());
  h.tapWorld(objectAt(h.engine(), "TapToEat/RateUsCanvas/RateUsPopup/RateButton")->position());
  auto& urls = static_cast<net::RecordingUrlOpener&>(h.engine().urls());
  EXPECT_TRUE(urls.opened().empty()) << "the grown-up check asks first";
  h.step(10);
  crtest::answerCheck(h);
  EXPECT_EQ(urls.opened(), std::vector<std::string>{"market://details?id=com.chillyrolls.game"});
  EXPECT_EQ(h.engine().prefs().getInt("RateUs"), 1);
  EXPECT_FALSE(popup->activeSelf());
  resetGameState();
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
