// The grown-up check before every address the game opens: every way out of the
// game asks first and opens nothing until a grown-up answers; the right answer
// opens exactly one address; a wrong answer, the close button and the back key
// open nothing; taps do not fall through it; random taps rarely pass.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "ads/MobAdsNetwork.h"
#include "menus/GrownUpCheck.h"
#include "menus/MainMenu.h"
#include "game/GameComponents.h"
#include "menus/PrivacyPolicyController.h"
#include "menus/RateUsPopup.h"
#include "platform/adsdk/PrimaryAdSdk.h"
#include "platform/audio/Audio.h"
#include "platform/content/Settings.h"
#include "platform/input/Input.h"
#include "platform/net/FixedConnectivity.h"
#include "platform/net/RecordingUrlOpener.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "promo/IconAd.h"
#include "shell/ShellTestSupport.h"
#include "support/Fixture.h"
#include "support/GrownUpCheckDriver.h"

namespace cr {
namespace {

class GrownUpCheckTest : public shelltest::ShellTest {
 public:
  void TearDown() override {
    runner.reset();
    ShellTest::TearDown();
  }

  // The real scene, a returning player (no first-run popups), online.
  void start(const std::string& scene) {
    runner.reset();
    EngineServices s;
    auto p = std::make_unique<prefs::MemoryPreferenceStore>();
    p->setInt("PrivacyShoneOnce", 1);
    p->setInt("ConsentSet", 1);
    s.prefs = std::move(p);
    auto u = std::make_unique<net::RecordingUrlOpener>();
    urls = u.get();
    s.urls = std::move(u);
    s.connectivity = std::make_unique<net::FixedConnectivity>(net::Reachability::ViaLocalArea);
    HeadlessOptions o;
    o.contentDir = crtest::contentDir();
    loadSettingsFile(crtest::contentDir() / "settings.json", o.settings);  // the shipped addresses
    runner = std::make_unique<HeadlessRunner>(o, std::move(s), [](ComponentRegistry& r) { registerGameComponents(r); });
    checks.clear();
    runner->engine().addReportListener([this](const std::string& kind, const std::string& text) {
      if (kind == "check") checks.push_back(text);
    });
    runner->engine().loadSceneNow(scene);
    runner->step(2);
  }
  Engine& engine() { return runner->engine(); }
  void tapObject(SceneObject* o) {
    ASSERT_NE(o, nullptr);
    runner->tapWorld(o->position());
  }
  // The privacy popup opened by its button, standing still, and its link tapped.
  void tapPrivacyLink() {
    MainMenu* m = engine().findObjectOfType<MainMenu>();
    ASSERT_NE(m, nullptr);
    tapObject(m->btnPrivacyPolicy.get());
    runner->runGameSeconds(0.6);
    tapObject(m->privacyPolicyPopup->findChild("PolicyLink"));
  }

  // A point of the ad networks' screen (the whole device) as a pointer pixel.
  Vec2 screenPixel(float x, float y) { return runner->pixelOfDevicePoint({x, y}); }
  // The first component of this type in the scene, active or not.
  template <class T>
  T* anywhere() {
    std::function<T*(SceneObject&)> search = [&](SceneObject& o) -> T* {
      if (T* c = o.getComponent<T>()) return c;
      for (size_t i = 0; i < o.childCount(); ++i)
        if (T* c = search(*o.child(i))) return c;
      return nullptr;
    };
    for (auto& r : engine().roots())
      if (T* c = search(*r)) return c;
    return nullptr;
  }

  std::unique_ptr<HeadlessRunner> runner;
  net::RecordingUrlOpener* urls = nullptr;
  std::vector<std::string> checks;
};

TEST_F(GrownUpCheckTest, EveryWayOutAsksFirstAndTheRightAnswerOpensExactlyThatOneAddress) {
  struct Way {
    const char* name;
    const char* scene;
    std::function<void(GrownUpCheckTest&)> leave;
    std::string address;
  };
  const std::vector<Way> ways = {
      {"privacy link", "MainMenu", [](GrownUpCheckTest& t) { t.tapPrivacyLink(); }, "https://chillyrolls.example/privacy"},
      {"banner", "MainMenu",
       [](GrownUpCheckTest& t) {
         ASSERT_TRUE(t.runner->runUntil([&] { return !t.engine().primaryAds().overlay().banners.empty(); }, 600));
         const adsdk::ScreenRect r = t.engine().primaryAds().overlay().banners[0].rect;
         t.runner->tapAt(t.screenPixel(r.x + r.width / 2, r.y + r.height / 2));
       },
       "https://ads.simulated.test/primary/landing?unit=ca-app-pub-3940256099942544.6300978111"},
      {"rate-us popup", "IceCreamMaking",
       [](GrownUpCheckTest& t) {
         RateUsPopup* rate = t.anywhere<RateUsPopup>();  // inactive until asked
         ASSERT_NE(rate, nullptr);
         rate->btnRateUsEventClick();
       },
       "market://details?id=com.chillyrolls.game"},
      {"the manager's store link", "MainMenu",
       [](GrownUpCheckTest& t) { keptInstance<MobAdsNetwork>(t.engine())->RateUs(); },
       "market://details?id=com.chillyrolls.game"},
      {"a cross-promotion icon", "MainMenu",
       [](GrownUpCheckTest& t) {
         IconAd icon;
         icon.bundle_id = "com.studio.other";
         icon.CallIcon(t.engine());
       },
       "https://store.example/store/apps/details?id=com.studio.other"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    start(way.scene);
    way.leave(*this);
    runner->step(2);
    EXPECT_TRUE(urls->opened().empty()) << "nothing opens before the check";
    ASSERT_NE(crtest::openCheck(engine()), nullptr) << "the check asks";
    runner->step(10);  // the pad stands still
    crtest::answerCheck(*runner);
    runner->step(2);
    EXPECT_EQ(urls->opened(), std::vector<std::string>{way.address});
    EXPECT_EQ(checks, (std::vector<std::string>{"asked " + way.address, "passed " + way.address}));
    EXPECT_EQ(crtest::openCheck(engine()), nullptr);
    EXPECT_EQ(engine().audio().playCount("GrownUpClick"), 2) << "its own click as it opens and as it closes, in any scene";
  }
}

TEST_F(GrownUpCheckTest, AWrongAnswerTheCloseButtonAndTheBackKeyOpenNothingAndPressesStayOnTheCheck) {
  struct Ending {
    const char* name;
    std::function<void(GrownUpCheckTest&)> end;
  };
  const std::vector<Ending> endings = {
      {"a wrong answer",
       [](GrownUpCheckTest& t) {
         GrownUpCheck* c = crtest::openCheck(t.engine());
         crtest::answerCheck(*t.runner, std::to_string(c->left() * c->right() + 1));
       }},
      {"a short answer",
       [](GrownUpCheckTest& t) {
         GrownUpCheck* c = crtest::openCheck(t.engine());
         crtest::answerCheck(*t.runner, std::to_string(c->left() * c->right()).substr(0, 1));
       }},
      {"the right answer with a third digit typed: ignored, still right",
       [](GrownUpCheckTest& t) {
         GrownUpCheck* c = crtest::openCheck(t.engine());
         crtest::answerCheck(*t.runner, std::to_string(c->left() * c->right()) + "7");
       }},
      {"the close button", [](GrownUpCheckTest& t) { crtest::tapCheckKey(*t.runner, "CloseButton"); }},
      {"the back key",
       [](GrownUpCheckTest& t) {
         t.runner->pressKey(Key::Back);
         t.runner->step();
       }},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    start("MainMenu");
    MainMenu* menu = engine().findObjectOfType<MainMenu>();
    // The link tapped, and a burst of asks behind it: one check.
    tapPrivacyLink();
    auto* privacy = menu->privacyPolicyPopup->getComponent<PrivacyPolicyController>();
    for (int i = 0; i < 3; ++i) privacy->openPrivacyPolicy();
    ASSERT_NE(crtest::openCheck(engine()), nullptr);
    EXPECT_EQ(checks.size(), 1u);
    EXPECT_EQ(crtest::openCheck(engine())->typed(), "");
    runner->step(10);
    // A press on the shade beside the panel, over the menu's privacy button, takes nothing.
    runner->pressAt(runner->pixelOf(menu->btnPrivacyPolicy->position()));
    runner->step();
    EXPECT_EQ(engine().input().pressedUiTarget(), nullptr);
    EXPECT_EQ(engine().input().pressedObject(), nullptr);
    runner->release();
    runner->step();
    EXPECT_NE(crtest::openCheck(engine()), nullptr);
    ending.end(*this);
    runner->step(2);
    const bool passes = std::string(ending.name).find("still right") != std::string::npos;
    EXPECT_EQ(crtest::openCheck(engine()), nullptr) << "the attempt is over";
    EXPECT_EQ(urls->opened().size(), passes ? 1u : 0u);
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[1], std::string(passes ? "passed " : "cancelled ") + "https://chillyrolls.example/privacy");
    EXPECT_FALSE(menu->exitPopup->activeSelf()) << "the back key was the check's only";
  }
}

TEST_F(GrownUpCheckTest, NewNumbersEachTimeAlwaysTwoDigitsAndRandomTapsRarelyPassAndMakeItRest) {
  start("MainMenu");
  GrownUpCheck* check = keptInstance<GrownUpCheck>(engine());
  ASSERT_EQ(check, nullptr) << "made on first need only";
  ASSERT_NE(engine().urlGate(), nullptr);
  check = keptInstance<GrownUpCheck>(engine());
  // A child's random taps on the pad: any of the ten digits, OK or close.
  std::mt19937 taps(7);
  std::set<std::pair<int, int>> questions;
  int passed = 0, attempts = 0;
  check->restSeconds = 0;  // no rest between the attempts of this count
  for (; attempts < 3000; ++attempts) {
    bool result = false, decided = false;
    ASSERT_TRUE(check->ask("https://x.test/", [&](bool p) { decided = true, result = p; }));
    const int answer = check->left() * check->right();
    EXPECT_GE(answer, 10);
    EXPECT_LE(answer, 99);
    questions.insert({check->left(), check->right()});
    while (!decided) {
      const int key = std::uniform_int_distribution<int>(0, 11)(taps);
      if (key < 10) check->Digit(key);
      else if (key == 10) check->Ok();
      else check->Close();
    }
    passed += result ? 1 : 0;
  }
  EXPECT_GE(questions.size(), 30u) << "new numbers each time";
  EXPECT_LE(passed, attempts / 100) << "random taps pass at most 1 time in 100";

  // A failed attempt makes the check rest, longer after each in a row; then it
  // asks again. A pass starts the count over.
  check->restSeconds = 2;
  runner->runRealSeconds(0.1);
  ASSERT_TRUE(check->ask("https://x.test/", [](bool) {}));
  for (char d : std::to_string(check->left() * check->right())) check->Digit(d - '0');
  check->Ok();
  ASSERT_TRUE(check->ask("https://x.test/", [](bool) {})) << "no rest after a pass";
  check->Close();
  EXPECT_FALSE(check->ask("https://x.test/", [](bool) {})) << "resting";
  runner->runRealSeconds(2.1);
  ASSERT_TRUE(check->ask("https://x.test/", [](bool) {}));
  check->Close();
  runner->runRealSeconds(2.1);
  EXPECT_FALSE(check->ask("https://x.test/", [](bool) {})) << "the second rest is longer";
  runner->runRealSeconds(2.1);
  EXPECT_TRUE(check->ask("https://x.test/", [](bool) {}));
}

}  // namespace
}  // namespace cr
