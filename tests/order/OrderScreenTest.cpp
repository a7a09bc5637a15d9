// The order screen driven headless from its real scene: customers, the order,
// the flavour buttons, the settings menu, the music and home buttons, and the
// payment with banknotes dragged to the till.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "ads/MobAdsNetwork.h"
#include "menus/RateGame.h"
#include "menus/RatePromptFixture.h"
#include "menus/SaveValues.h"
#include "order/CashCounter.h"
#include "order/CharacterHandler.h"
#include "order/LevelSelection.h"
#include "order/WrongTapShake.h"
#include "game/HelpingHand.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/backends/sdl/Offscreen.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/CashDrag.h"
#include "shell/LoadingBar.h"
#include "shell/ScreenFader.h"
#include "platform/core/Persistent.h"
#include "shell/ShellState.h"
#include "order/OrderState.h"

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
  EXPECT_EQ(s.engine().state().get<OrderState>().chosenCustomer, 0);
  EXPECT_EQ(s.engine().state().get<OrderState>().flavourSelected, "");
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
  EXPECT_EQ(s.engine().state().get<OrderState>().flavourSelected, "");
  EXPECT_FALSE(s.at("PaymentPopup")->activeSelf());

  tapObject(s.h(), s.flavourButton(wanted));
  EXPECT_EQ(s.engine().state().get<OrderState>().flavourSelected, wanted);
  EXPECT_EQ(s.engine().state().get<OrderState>().chosenCustomer, s.screen().number);
  EXPECT_EQ(SaveValues::GetNumberOfCustomEvents(e), 1);
  EXPECT_EQ(s.plays("wohoo"), 1);
  EXPECT_FALSE(s.at("SelectionCanvas")->activeSelf());
  EXPECT_FALSE(s.orderBox()->activeSelf());
  ASSERT_TRUE(s.at("PaymentPopup")->activeSelf());
  s.h().runGameSeconds(LevelSelection::kStepAsideSeconds);
  EXPECT_NEAR(who->position().x, LevelSelection::kStepAsideX, 1e-4f);
  // The fade-only sequence dips the screen and clears it again (0.8 s + 0.625 s): the payment is seen.
  ScreenFader* fader = keptInstance<ScreenFader>(e);
  ASSERT_NE(fader, nullptr);
  s.h().runGameSeconds(0.45);
  EXPECT_FLOAT_EQ(fader->a, 0.0f);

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
  s.h().runRealSeconds(0.7);
  EXPECT_FLOAT_EQ(fader->a, 1.0f) << "the hand-over happens behind a covered screen";
  s.h().runRealSeconds(0.1);
  EXPECT_EQ(e.activeScene(), "LoadingScene");
  EXPECT_EQ(e.state().get<ShellState>().nextLevelToLoad, "IceCreamMaking");
  // The order is carried on.
  EXPECT_EQ(s.engine().state().get<OrderState>().flavourSelected, wanted);
  for (auto& line : e.log().lines()) {
    if (std::getenv("ORDER_LOG")) std::printf("%d %s\n", static_cast<int>(line.level), line.text.c_str());
    EXPECT_NE(line.level, LogLevel::Error) << line.text;
  }
}

TEST(OrderScreen, ChoosedStaysZeroUntilTheTapWhateverTheCustomer) {
  // Seeds that pick customers 1 and 2 as well as 0.
  std::set<int> seen;
  for (uint64_t seed = 1; seen.size() < 3 && seed < 40; ++seed) {
    OrderScreen s(seed);
    s.h().step();
    int who = s.screen().number;
    if (!seen.insert(who).second) continue;
    SCOPED_TRACE(who);
    s.engine().state().get<OrderState>().chosenCustomer = 7;  // left over from an earlier visit: the start resets it
    s.engine().state().get<OrderState>().flavourSelected = "Kiwi";
    s.engine().loadSceneNow("LevelSelection");
    s.h().step();
    who = s.screen().number;
    EXPECT_EQ(s.engine().state().get<OrderState>().chosenCustomer, 0);
    EXPECT_EQ(s.engine().state().get<OrderState>().flavourSelected, "");
    s.waitForOrder();
    EXPECT_EQ(s.engine().state().get<OrderState>().chosenCustomer, 0);
    // Only the customer of this visit walked in.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.screen().characters[i]->position().x == 0.0f, i == who) << i;
    tapObject(s.h(), s.flavourButton(s.ordered()));
    EXPECT_EQ(s.engine().state().get<OrderState>().chosenCustomer, who);
  }
  EXPECT_EQ(seen.size(), 3u);
}

TEST(OrderScreen, EveryFlavourCanBeOrderedAndOnlyItsButtonWorks) {
  std::set<std::string> ordered;
  for (uint64_t seed = 1; ordered.size() < 6 && seed < 80; ++seed) {
    OrderScreen s(seed);
    s.h().step();
    s.waitForOrder();
    std::string f = s.ordered();
    ordered.insert(f);
    int enabled = 0;
    for (const char* name : kFlavours) enabled += s.flavourButton(name)->getComponent<Button>()->enabled() ? 1 : 0;
    EXPECT_EQ(enabled, 1) << f;
  }
  EXPECT_EQ(ordered, (std::set<std::string>(std::begin(kFlavours), std::end(kFlavours))));
}

// A flavour tap, as the child makes it with the helping hand on the screen.
// "wrong" is a flavour the customer did not order, "ordered" the one it did.
struct FlavourTaps {
  const char* name;
  std::vector<const char*> taps;  // tapped back to back, one tap every two frames
  bool chosen;                    // the ordered flavour was taken: payment open, "wohoo"
  int boops;                      // soft sounds
};
std::ostream& operator<<(std::ostream& os, const FlavourTaps& t) { return os << t.name; }

class FlavourTap : public testing::TestWithParam<FlavourTaps> {};

// With CHILLY_SHAKE_SHOTS=DIR, pictures of the screen through the taps.
void shoot(Engine& e, const std::string& name, const std::string& when) {
  const char* dir = std::getenv("CHILLY_SHAKE_SHOTS");
  if (!dir) return;
  auto renderer = makeOffscreenRenderer({e.screenWidth(), e.screenHeight(), false, nullptr});
  if (!renderer) return;
  renderer->render(e);
  saveScreenshot(*renderer, std::filesystem::path(dir) / ("shake-" + name + "-" + when + ".png"));
}

TEST_P(FlavourTap, OnlyTheOrderedFlavourMovesTheGameOnAWrongOneShakesGentlyAndSaysBoop) {
  const FlavourTaps& c = GetParam();
  OrderScreen s;
  Engine& e = s.engine();
  s.h().step();
  std::map<std::string, Vec3> rest;
  for (const char* f : kFlavours) rest[f] = s.flavourButton(f)->localPosition();
  s.waitForOrder();
  const std::string wanted = s.ordered();
  const std::string wrong = wanted == "Kiwi" ? "Orange" : "Kiwi";
  HelpingHand& hand = *e.findObjectOfType<HelpingHand>();
  s.h().runGameSeconds(hand.idleSeconds + 0.4);
  ASSERT_TRUE(hand.showing());
  const int events = SaveValues::GetNumberOfCustomEvents(e);
  shoot(e, c.name, "0-before");

  for (const char* t : c.taps) {
    s.h().tapAt(s.h().pixelOf(s.flavourButton(std::string(t) == "wrong" ? wrong : wanted)->position()));
    // The tap is a touch: the hand goes and waits again.
    EXPECT_FALSE(hand.showing()) << t;
  }
  // The wrong button wobbles sideways only, within its amplitude; the others stand still.
  float widest = 0;
  for (int frame = 0; frame < 30; ++frame) {
    if (frame % 3 == 0) shoot(e, c.name, std::to_string(frame / 3 + 1) + "-frame" + std::to_string(frame));
    for (const char* f : kFlavours) {
      Vec3 p = s.flavourButton(f)->localPosition();
      EXPECT_EQ(p.y, rest[f].y) << f;
      if (f == wrong) {
        widest = std::max(widest, std::abs(p.x - rest[f].x));
      } else {
        EXPECT_EQ(p.x, rest[f].x) << f;
      }
    }
    s.h().step();
  }
  auto* shake = s.flavourButton(wrong)->getComponent<WrongTapShake>();
  EXPECT_LE(widest, shake->amplitude);
  if (c.boops > 0 && !c.chosen) {
    EXPECT_GT(widest, shake->amplitude / 3);
  }
  // Every button is back exactly where it stood.
  for (const char* f : kFlavours) EXPECT_EQ(s.flavourButton(f)->localPosition(), rest[f]) << f;
  EXPECT_FALSE(shake->shaking());

  EXPECT_EQ(s.plays("Boop"), c.boops);
  EXPECT_EQ(s.plays("wohoo"), c.chosen ? 1 : 0);
  EXPECT_EQ(s.engine().state().get<OrderState>().flavourSelected, c.chosen ? wanted : "");
  EXPECT_EQ(s.at("PaymentPopup")->activeSelf(), c.chosen);
  EXPECT_EQ(SaveValues::GetNumberOfCustomEvents(e), events + (c.chosen ? 1 : 0));
  if (!c.chosen) {
    // Still the same order: its button alone works and pulses.
    for (const char* f : kFlavours) {
      EXPECT_EQ(s.flavourButton(f)->getComponent<Button>()->enabled(), f == wanted) << f;
      EXPECT_EQ(e.tweens().countFor(s.flavourButton(f)->getComponent<Image>()), f == wanted ? 1u : 0u) << f;
    }
    EXPECT_TRUE(s.orderBox()->activeSelf());
  }
  for (auto& line : e.log().lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

INSTANTIATE_TEST_SUITE_P(OrderScreen, FlavourTap,
                         testing::Values(FlavourTaps{"wrong", {"wrong"}, false, 1},
                                         FlavourTaps{"ordered", {"ordered"}, true, 0},
                                         FlavourTaps{"wrongThenOrderedDuringTheShake", {"wrong", "ordered"}, true, 1},
                                         FlavourTaps{"wrongThrice", {"wrong", "wrong", "wrong"}, false, 3}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(OrderScreen, WrongTapsAtAnyPaceNeverLeaveAButtonOffItsPlace) {
  // Taps on buttons that do not work, from the walk-in on (nothing ordered yet)
  // to well after the order, some landing mid-shake, on two buttons by turns.
  OrderScreen s;
  s.h().step();
  std::map<std::string, Vec3> rest;
  for (const char* f : kFlavours) rest[f] = s.flavourButton(f)->localPosition();
  // Before the order every button is off: any of them shakes.
  s.h().tapAt(s.h().pixelOf(s.flavourButton("Chocolate")->position()));
  EXPECT_TRUE(s.flavourButton("Chocolate")->getComponent<WrongTapShake>()->shaking());
  s.waitForOrder();
  const std::string wanted = s.ordered();
  std::vector<std::string> wrong;
  for (const char* f : kFlavours)
    if (f != wanted && wrong.size() < 2) wrong.push_back(f);
  int taps = 1;
  const int gaps[] = {0, 1, 3, 7, 2, 13, 0, 5, 21, 1, 4, 9};
  for (int round = 0; round < 3; ++round)
    for (int gap : gaps) {
      const std::string& f = wrong[taps % 2];
      s.h().tapAt(s.h().pixelOf(s.flavourButton(f)->position()));
      ++taps;
      for (int i = 0; i < gap; ++i) {
        s.h().step();
        for (const std::string& w : wrong)
          ASSERT_LE(std::abs(s.flavourButton(w)->localPosition().x - rest[w].x),
                    s.flavourButton(w)->getComponent<WrongTapShake>()->amplitude)
              << w;
      }
    }
  s.h().runGameSeconds(0.5);
  for (const char* f : kFlavours) EXPECT_EQ(s.flavourButton(f)->localPosition(), rest[f]) << f;
  EXPECT_EQ(s.plays("Boop"), taps);
  EXPECT_EQ(s.engine().state().get<OrderState>().flavourSelected, "");
  // The ordered flavour still works after all that.
  tapObject(s.h(), s.flavourButton(wanted));
  EXPECT_EQ(s.engine().state().get<OrderState>().flavourSelected, wanted);
}

TEST(OrderScreen, SettingsMenuOpensAndClosesToFixedPlacesHoweverQuickTheTaps) {
  // Open: the stack at -266 fanned out by 0, 100, 200, 300; closed: all at -266.
  const float open[] = {-266, -166, -66, 34};
  for (int framesBetweenTaps : {30, 8, 2}) {
    SCOPED_TRACE(framesBetweenTaps);
    OrderScreen s;
    s.h().step();
    auto& menu = s.screen().menuButton;
    ASSERT_EQ(menu.size(), 4u) << "the anchor, music, home and the grown-ups' lock";
    SceneObject* settings = s.at("HUDCanvas/SettingsButton");
    auto tapSettings = [&] {
      s.h().pressWorld(settings->position());
      s.h().step();
      s.h().release();
      s.h().step(framesBetweenTaps);
    };
    tapSettings();  // open
    EXPECT_TRUE(s.engine().log().contains("Diff:300"));
    EXPECT_FALSE(s.engine().log().contains("Diff:400"));
    for (int pair = 0; pair < 5; ++pair) {
      tapSettings();  // close
      tapSettings();  // open again, maybe mid-slide
    }
    EXPECT_TRUE(s.screen().openMenu);
    s.h().runGameSeconds(LevelSelection::kMenuSlideSeconds);
    for (size_t i = 0; i < menu.size(); ++i) EXPECT_NEAR(menu[i]->localPosition().x, open[i], 1e-3f) << i;
    tapSettings();
    s.h().runGameSeconds(LevelSelection::kMenuSlideSeconds);
    for (auto& b : menu) EXPECT_NEAR(b->localPosition().x, LevelSelection::kMenuClosedX, 1e-3f);
    EXPECT_EQ(s.plays("Click"), 12);
  }
}

TEST(OrderScreen, MusicButtonTurnsTheKeptMusicOffAndOnAndShowsItsStateOnReturn) {
  OrderScreen s;
  s.h().step();
  auto music = [&] { return s.engine().find("BGSound")->getComponent<AudioSource>(); };
  auto stops = [&] {
    int n = 0;
    for (auto& ev : s.engine().audio().events()) n += ev.kind == SoundEvent::Stop && ev.object == "BGSound" ? 1 : 0;
    return n;
  };
  auto openMenu = [&] {
    tapObject(s.h(), s.at("HUDCanvas/SettingsButton"));
    s.h().runGameSeconds(0.5);
    return s.at("HUDCanvas/SettingsMenu/BtnMusic");
  };
  SceneObject* button = openMenu();
  Image* image = button->getComponent<Image>();
  EXPECT_EQ(image->sprite, s.screen().musicOn);
  EXPECT_TRUE(music()->isPlaying());
  int playsBefore = s.plays("BGSound");

  tapObject(s.h(), button);  // off
  EXPECT_EQ(image->sprite, s.screen().musicOff);
  EXPECT_FALSE(music()->isPlaying());
  EXPECT_EQ(stops(), 1);
  tapObject(s.h(), button);  // on, from its start
  EXPECT_EQ(image->sprite, s.screen().musicOn);
  EXPECT_EQ(s.plays("BGSound"), playsBefore + 1);

  // Back to the order screen (through the menu and the workshop alike) with
  // the music off, then on: the button shows what the music does.
  tapObject(s.h(), button);  // off
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    ASSERT_EQ(music()->isPlaying(), on);
    for (const char* away : {"MainMenu", "IceCreamMaking"}) {
      s.engine().loadSceneNow(away);
      s.h().step();
      s.engine().loadSceneNow("LevelSelection");
      s.h().step();
      EXPECT_EQ(music()->isPlaying(), on) << away;
      EXPECT_EQ(s.screen().turnOffMusic, on) << away;
      EXPECT_EQ(s.at("HUDCanvas/SettingsMenu/BtnMusic")->getComponent<Image>()->sprite,
                on ? s.screen().musicOn : s.screen().musicOff)
          << away;
    }
    // The first tap after the return changes the music.
    tapObject(s.h(), openMenu());
    EXPECT_EQ(music()->isPlaying(), !on);
  }
}

TEST(OrderScreen, HomeLeavesAtOnceWithoutAFadeBeforeOrDuringTheOrder) {
  for (bool duringOrder : {false, true}) {
    SCOPED_TRACE(duringOrder);
    OrderScreen s;
    s.h().step();
    tapObject(s.h(), s.at("HUDCanvas/SettingsButton"));
    s.h().runGameSeconds(0.5);
    if (duringOrder) s.waitForOrder();
    else EXPECT_GT(s.customer()->position().x, 0.0f);  // still walking in
    int events = SaveValues::GetNumberOfCustomEvents(s.engine());
    s.h().pressWorld(s.at("HUDCanvas/SettingsMenu/BtnHome")->position());
    s.h().step();
    s.h().release();
    s.h().step();  // the click, and the load at the end of this frame
    EXPECT_EQ(s.engine().activeScene(), "LoadingScene");
    EXPECT_EQ(s.engine().state().get<ShellState>().nextLevelToLoad, "MainMenu");
    EXPECT_EQ(SaveValues::GetNumberOfCustomEvents(s.engine()), events + 1);
    EXPECT_EQ(s.plays("Click"), 2);
  }
}

TEST(OrderScreen, StartAsksForTheBannerAndSetsTheCameraToTwoByThree) {
  StoreDir store;
  auto b = bootGame(contentDir(), store);
  Engine& e = b.engine();
  SceneObject* adsObject = e.createObject("MobAdsNetwork");
  auto* ads = adsObject->addComponent<MobAdsNetwork>();
  ASSERT_EQ(keptInstance<MobAdsNetwork>(e), ads);
  e.loadSceneNow("LevelSelection");
  ads->statusOfBanner = BannerStatus::Hide;
  e.mainCamera()->setAspect(1.0f);
  b.runner->step();
  EXPECT_EQ(ads->statusOfBanner, BannerStatus::Show);
  EXPECT_FLOAT_EQ(e.mainCamera()->aspect, 0.6666667f);
}
