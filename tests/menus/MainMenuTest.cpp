// The real main menu scene, driven through the pointer and the back key with a
// real SQLite preference store: the first run with the privacy popup, OK, the
// second start, the privacy button, the exit popup, the consent panel, the
// privacy link and the play button.
#include <gtest/gtest.h>

#include <limits>

#include "ads/MobAdsNetwork.h"
#include "menus/ConsentAndPolicy.h"
#include "menus/ExitPopup.h"
#include "menus/MainMenu.h"
#include "game/GameComponents.h"
#include "menus/PrivacyPolicyController.h"
#include "platform/audio/Audio.h"
#include "platform/net/RecordingUrlOpener.h"
#include "platform/backends/sqlite/SqlitePreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/prefs/TempDir.h"
#include "platform/ui/Button.h"
#include "promo/PromoComponents.h"
#include "promo/ServerIconAD.h"
#include "shell/LoadingBar.h"
#include "shell/ScreenFader.h"
#include "shell/ShellTestSupport.h"
#include "support/GrownUpCheckDriver.h"
#include "platform/core/Persistent.h"
#include "shell/ShellState.h"

namespace cr {
namespace {

// A player who has been here before: both keys exist.
void returning(prefs::PreferenceStore& p) {
  p.setInt("PrivacyShoneOnce", 1);
  p.setInt("ConsentSet", 1);
}

// Each test gets its own store directory and plays one or more runs on it, where every call to
// start() ends the present run and boots a new one. What survives between runs is the store file
// alone.
class MainMenuTest : public shelltest::ShellTest {
 protected:
  void TearDown() override {
    // The runner is a member of this class, so without the reset it would live on until the
    // fixture is destroyed, after the base TearDown.
    runner.reset();
    ShellTest::TearDown();
  }

  // Belongs to the present run: a reference kept across start() would dangle.
  prefs::PreferenceStore& store() { return runner->engine().prefs(); }

  // Starts the game on the real main menu with the store file of this test
  // (kept between boots). `seed` writes entries before the menu starts.
  void start(const std::function<void(prefs::PreferenceStore&)>& seed = {}) {
    // The old run must be gone before its store file is opened again, so the new run reads what
    // the old one left there.
    runner.reset();
    auto opened = prefs::SqlitePreferenceStore::open(dir / "prefs.db");
    ASSERT_TRUE(opened.store) << opened.error;
    // Runs on the open store before any engine exists, so the menu finds these entries at its
    // first read. With no seed the file stays as the last run left it.
    if (seed) seed(*opened.store);
    EngineServices s;
    s.prefs = std::move(opened.store);
    auto u = std::make_unique<net::RecordingUrlOpener>();
    // The raw pointer is taken before the move, because ownership then passes to the run. It is
    // valid only until the next start().
    urls = u.get();
    s.urls = std::move(u);
    runner = crtest::boot(crtest::contentDir(), std::move(s));
    // Counting begins at zero for each run and is attached before the scene loads, so requests
    // made while the menu starts are counted too.
    reports = shelltest::AdReports();
    reports.attach(runner->engine());
    runner->engine().loadSceneNow("MainMenu");
    runner->step();  // the scene starts
    menu = runner->engine().findObjectOfType<MainMenu>();
    ASSERT_NE(menu, nullptr);
  }

  SceneObject* privacyPopup() { return menu->privacyPolicyPopup.get(); }
  SceneObject* exitPopup() { return menu->exitPopup.get(); }
  SceneObject* canvas(size_t i) { return ServerIconAD::iconCanvas(runner->engine(), i); }
  bool buttonsWork() {
    return menu->btnPlay->getComponent<Button>()->interactable &&
           menu->btnPrivacyPolicy->getComponent<Button>()->interactable;
  }
  // Not the opposite of buttonsWork(): with one button on and the other off both return false, so
  // a half-locked menu fails either check.
  bool buttonsOff() {
    return !menu->btnPlay->getComponent<Button>()->interactable &&
           !menu->btnPrivacyPolicy->getComponent<Button>()->interactable;
  }
  // Counts add up over a run, so tests that sound a click more than once compare with a count
  // taken earlier.
  int plays(const char* sound) { return runner->engine().audio().playCount(sound); }
  // A tap on the middle of a UI object, through the real pointer path.
  void tap(SceneObject* o) {
    ASSERT_NE(o, nullptr);
    // The tap lands where the object stands at this moment, so a popup's buttons are tapped only
    // after 0.5 s of game time has let it slide in.
    runner->tapWorld(o->position());
  }
  SceneObject* child(SceneObject* o, const std::string& name) { return o->findChild(name); }
  void back() {
    runner->pressKey(Key::Back);
    runner->step();
  }

  // Declared before the runner and so destroyed after it: the directory outlasts the run that uses
  // its file.
  testing::TempDir dir;
  std::unique_ptr<HeadlessRunner> runner;
  net::RecordingUrlOpener* urls = nullptr;
  shelltest::AdReports reports;
  MainMenu* menu = nullptr;
};

TEST_F(MainMenuTest, FirstRunSlidesThePrivacyPopupInOverTheIconsWithTheMenuLocked) {
  start();
  EXPECT_TRUE(privacyPopup()->activeSelf());
  EXPECT_TRUE(canvas(0)->activeInHierarchy() && canvas(1)->activeInHierarchy()) << "icons stay visible";
  EXPECT_EQ(menu->IconCanvas[0].get(), canvas(0));
  EXPECT_EQ(menu->IconCanvas[1].get(), canvas(1));
  EXPECT_TRUE(buttonsOff());
  EXPECT_GE(reports["InitializeAds"], 1);
  EXPECT_EQ(reports["ShowBanner"], 1) << "the banner is asked for before the popup is confirmed";
  EXPECT_EQ(runner->engine().findObjectOfType<ConsentAndPolicy>(), nullptr) << "no question for the child";
  EXPECT_FALSE(runner->log().contains("S"));
  // Showing the popup stores nothing, so a player who leaves without OK meets it again.
  EXPECT_FALSE(store().hasKey("PrivacyShoneOnce"));

  runner->runGameSeconds(0.5);
  EXPECT_NEAR(privacyPopup()->position().x, 0, 1e-4) << "slid to the middle";

  const int clicks = plays("click");
  back();
  runner->step();
  EXPECT_FALSE(exitPopup()->activeSelf()) << "the back key is ignored under the privacy popup";
  EXPECT_EQ(plays("click"), clicks);
  tap(menu->btnPlay.get());
  EXPECT_EQ(plays("letsplay"), 0) << "play does not work yet";
}

TEST_F(MainMenuTest, OkStoresTheConfirmationAndTheMenuPlaysWithNoQuestionAfterIt) {
  start();
  runner->runGameSeconds(0.5);
  const int clicks = plays("click");
  tap(child(privacyPopup(), "OkButton"));
  // Stored at the tap itself, while the popup is still sliding out and the buttons are still
  // locked.
  EXPECT_EQ(store().getInt("PrivacyShoneOnce", 0), 1);
  EXPECT_EQ(plays("click"), clicks + 1);
  EXPECT_TRUE(buttonsOff()) << "locked until the slide ends";
  runner->runGameSeconds(0.5);
  EXPECT_FALSE(privacyPopup()->activeSelf());
  EXPECT_NEAR(privacyPopup()->localPosition().x, -1020.25f, 1e-3);
  EXPECT_TRUE(buttonsWork());
  EXPECT_TRUE(menu->blExitPopup);
  ASSERT_TRUE(runner->runUntil([&] { return keptInstance<MobAdsNetwork>(runner->engine())->initialized; }, 300))
      << "no answer waited for";
  back();
  EXPECT_TRUE(exitPopup()->activeSelf()) << "the back key opens the exit popup now";

  // The next start skips the popup.
  start();
  // This run was not seeded: the key it finds is the one OK wrote to the file in the run before.
  EXPECT_TRUE(runner->log().contains("S"));
  EXPECT_FALSE(privacyPopup()->activeSelf());
  EXPECT_TRUE(buttonsWork());
  EXPECT_EQ(reports["ShowBanner"], 1);
  EXPECT_TRUE(canvas(0)->activeSelf() && canvas(1)->activeSelf());
}

TEST_F(MainMenuTest, OkBeforeTheAdManagerIsInitialisedStartsItInsteadOfAskingForTheBanner) {
  start();
  keptInstance<MobAdsNetwork>(runner->engine())->initialized = false;  // as if the network had not answered yet
  // Taken after start(), so the requests the menu made on its own do not blur the two checks
  // below.
  const int banners = reports["ShowBanner"], inits = reports["InitializeAds"];
  // Called directly, with no step after the flag was cleared, so nothing gets a frame in which to
  // set it again.
  privacyPopup()->getComponent<PrivacyPolicyController>()->btnOk();
  EXPECT_EQ(reports["InitializeAds"], inits + 1);
  EXPECT_EQ(reports["ShowBanner"], banners);
}

TEST_F(MainMenuTest, PrivacyButtonHidesTheIconsAndOkShowsThemAgain) {
  start(returning);
  const int clicks = plays("click");
  tap(menu->btnPrivacyPolicy.get());
  EXPECT_FALSE(canvas(0)->activeSelf());
  EXPECT_FALSE(canvas(1)->activeSelf());
  EXPECT_EQ(plays("click"), clicks + 1);
  EXPECT_TRUE(privacyPopup()->activeSelf());
  EXPECT_FALSE(menu->blExitPopup);
  EXPECT_TRUE(buttonsOff());
  back();
  EXPECT_FALSE(exitPopup()->activeSelf());

  runner->runGameSeconds(0.5);
  tap(child(privacyPopup(), "OkButton"));
  // The icons return at the tap, but the back key and the buttons only once the popup has left.
  EXPECT_TRUE(canvas(0)->activeSelf() && canvas(1)->activeSelf());
  EXPECT_FALSE(menu->blExitPopup) << "re-armed only when the slide-out ends";
  runner->runGameSeconds(0.5);
  EXPECT_TRUE(menu->blExitPopup);
  EXPECT_TRUE(buttonsWork());

  // The popup slides in again from where it left.
  EXPECT_NEAR(privacyPopup()->localPosition().x, -1020.25f, 1e-3);
  tap(menu->btnPrivacyPolicy.get());
  runner->runGameSeconds(0.5);
  EXPECT_NEAR(privacyPopup()->position().x, 0, 1e-4);
}

TEST_F(MainMenuTest, PrivacyLinkOpensOnlyAnAllowedAddressAndThePopupStays) {
  // "PrivacyShoneOnce" is left out on purpose, so the popup opens by itself as on a first run.
  start([](prefs::PreferenceStore& p) { p.setInt("ConsentSet", 1); });  // no consent panel over the link
  auto* popup = privacyPopup()->getComponent<PrivacyPolicyController>();
  runner->runGameSeconds(0.5);
  for (const char* bad : {"", "javascript:alert(1)", "file:///etc/passwd"}) {
    popup->privacyPolicyURL = bad;
    tap(child(privacyPopup(), "PolicyLink"));
  }
  EXPECT_TRUE(urls->opened().empty());
  popup->privacyPolicyURL = "https://studio.test/privacy";
  tap(child(privacyPopup(), "PolicyLink"));
  EXPECT_TRUE(urls->opened().empty()) << "the grown-up check asks first";
  runner->step(10);
  crtest::answerCheck(*runner);
  // Comparing the whole list also shows that none of the three refused addresses was opened late,
  // once the check was answered.
  EXPECT_EQ(urls->opened(), std::vector<std::string>{"https://studio.test/privacy"});
  EXPECT_TRUE(privacyPopup()->activeSelf());
}

TEST_F(MainMenuTest, ExitPopupSlidesInOnBackNoSlidesItAwayAndYesQuits) {
  start(returning);
  // Raised by one inside each check below, so it follows the running total. From 0: back gives 1,
  // the second back 2, No 3; the last back and Yes are not added, hence clicks + 2 = 5 at the end.
  int clicks = plays("click");
  back();
  EXPECT_TRUE(exitPopup()->activeSelf());
  EXPECT_EQ(plays("click"), ++clicks);
  EXPECT_TRUE(buttonsOff());
  runner->runGameSeconds(0.5);
  EXPECT_NEAR(exitPopup()->position().x, 0, 1e-4);

  back();  // already open: a click and nothing else
  EXPECT_EQ(plays("click"), ++clicks);
  EXPECT_TRUE(exitPopup()->activeSelf());
  EXPECT_NEAR(exitPopup()->position().x, 0, 1e-4);

  tap(child(exitPopup(), "NoButton"));
  EXPECT_EQ(plays("click"), ++clicks);
  runner->runGameSeconds(0.5);
  EXPECT_FALSE(exitPopup()->activeSelf());
  EXPECT_NEAR(exitPopup()->localPosition().x, 1026, 1e-3);
  EXPECT_TRUE(buttonsWork());
  EXPECT_FALSE(runner->engine().quitRequested());

  back();  // slides in again from local x 1026
  // back() has already run a step of the slide, so the popup may have moved a little from 1026.
  EXPECT_GT(exitPopup()->localPosition().x, 900);
  runner->runGameSeconds(0.5);
  EXPECT_NEAR(exitPopup()->position().x, 0, 1e-4);
  tap(child(exitPopup(), "YesButton"));
  EXPECT_TRUE(runner->engine().quitRequested());
  EXPECT_EQ(plays("click"), clicks + 2);
}

// "ConsentSet" keeps its stored meaning for old players' data: the menu writes
// 1 where nothing is stored and keeps any stored value over many starts.
TEST_F(MainMenuTest, TheStoredConsentValueIsKeptOverTenStarts) {
  // 0 is the telling case: a menu that looked at the value instead of whether the key exists would
  // take it for missing and write 1.
  for (int stored : {0, 1}) {
    SCOPED_TRACE(stored);
    start([stored](prefs::PreferenceStore& p) {
      p.setInt("PrivacyShoneOnce", 1);
      p.setInt("ConsentSet", stored);
    });
    for (int i = 0; i < 10; ++i) {
      start();
      // The default of -1 tells a lost key from a stored 0.
      EXPECT_EQ(store().getInt("ConsentSet", -1), stored) << "start " << i;
    }
  }
  // Clears what the loop left in the same file, so the menu starts with no key.
  start([](prefs::PreferenceStore& p) { p.deleteAll(); });
  EXPECT_EQ(store().getInt("ConsentSet", -1), 1);
}

TEST_F(MainMenuTest, PlayPressedTwiceFadesHidesTheIconsAndHandsOverToTheOrderScreen) {
  start(returning);
  ScreenFader* fader = keptInstance<ScreenFader>(runner->engine());
  ASSERT_NE(fader, nullptr);
  const long long loads = runner->engine().sceneLoadCount();
  tap(menu->btnPlay.get());
  EXPECT_EQ(plays("letsplay"), 1);
  EXPECT_EQ(fader->FadingDirection, 1);
  EXPECT_FALSE(canvas(0)->activeSelf()) << "hidden at the start of the sequence";
  EXPECT_FALSE(canvas(1)->activeSelf());
  runner->runRealSeconds(0.2);
  tap(menu->btnPlay.get());
  EXPECT_EQ(plays("letsplay"), 2) << "the play button stays enabled";
  ASSERT_TRUE(runner->runUntil([&] { return runner->engine().activeScene() == "LoadingScene"; }, 120));
  // Accepts 0.80 to 0.90 s. Had the second tap, 0.2 s in, begun the wait anew, the load would come
  // at about 1.0 s and fail here.
  EXPECT_NEAR(runner->engine().time().unscaledTime, 0.8 + 3.0 / 60, 0.05) << "0.8 s of real time after the tap";
  EXPECT_EQ(runner->engine().state().get<ShellState>().nextLevelToLoad, "LevelSelection");
  // Two taps, one load: the second tap repeats the sound but does not start a second handover.
  EXPECT_EQ(runner->engine().sceneLoadCount(), loads + 1);
  EXPECT_FALSE(canvas(0)->activeSelf()) << "the kept canvases stay hidden in the next scene";
  ASSERT_NE(keptInstance<ServerIconAD>(runner->engine()), nullptr) << "the catalogue survives the load";
}

TEST_F(MainMenuTest, AStoredCameraSizeNoFitCouldGiveIsFittedAgainAndPlayStillAnswers) {
  // The size the fit gives on this screen, from a fresh start.
  start(returning);
  // Nothing was stored under this key before, so the value read is the one the fit has just
  // written.
  const float fitted = store().getFloat("CameraSize");
  ASSERT_GT(fitted, 7.5f);
  ASSERT_LT(fitted, 7.9f);
  // Kept as a pixel because a world position would be turned into a pixel through whatever size
  // the camera has then, and so would follow a wrong one.
  const Vec2 playPixel = runner->pixelOf(menu->btnPlay->position());

  const struct {
    const char* name;
    float stored;
    // True where the stored size must be left alone. 6.2 lies outside the 7.5 to 7.9 expected of
    // this screen and is still kept, so a stored size need not match this screen's fit, only be a
    // believable one.
    bool kept;
  } cases[] = {
      {"tiny", 0.0001f, false},
      {"huge", 1e30f, false},
      {"negative", -7.68f, false},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), false},
      {"infinite", std::numeric_limits<float>::infinity(), false},
      {"another screen's fit", 6.2f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one file, so each seed overwrites the size the case before left there.
    start([&](prefs::PreferenceStore& p) {
      returning(p);
      p.setFloat("CameraSize", c.stored);
    });
    const float size = runner->engine().mainCamera()->orthographicSize;
    if (c.kept) {
      EXPECT_FLOAT_EQ(size, c.stored);
      EXPECT_FLOAT_EQ(store().getFloat("CameraSize"), c.stored);
      // The pixel check below holds only for the fitted size: at 6.2 the play button stands on
      // another pixel.
      continue;
    }
    EXPECT_FLOAT_EQ(size, fitted);
    EXPECT_FLOAT_EQ(store().getFloat("CameraSize"), fitted) << "the new fit is stored";
    EXPECT_TRUE(runner->log().contains("Setting Player Pref"));
    runner->tapAt(playPixel);
    // Exactly 1, as each case boots a new run whose sound counts start at zero.
    EXPECT_EQ(plays("letsplay"), 1) << "a tap on the play button's pixel plays";
  }
}

}  // namespace
}  // namespace cr
