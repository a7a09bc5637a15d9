// The grown-ups' corner on the real main menu and content, with a real SQLite
// store: the lock asks the grown-up check; each switch and choice is stored
// under its own key, shown as stored when the panel opens again and after a
// restart, and obeyed (sound off is silence in the headless device; the
// play-time reminder ends a visit on the break picture that only the check
// leaves; forgetting clears all but the camera fit and the next start is a
// first run; the video offers stay away when off).
#include <gtest/gtest.h>

#include "eating/Eating.h"
#include "game/NextAction.h"
#include "machine/WorkshopDriver.h"
#include "app/App.h"
#include "menus/GrownUpsCorner.h"
#include "platform/lang/Strings.h"
#include "menus/MainMenu.h"
#include "platform/audio/Audio.h"
#include "platform/backends/sqlite/OpenPreferenceStore.h"
#include "platform/content/Settings.h"
#include "platform/net/FixedConnectivity.h"
#include "platform/net/RecordingUrlOpener.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/TempDir.h"
#include "platform/ui/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/render/Camera.h"
#include "platform/backends/sdl/Offscreen.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/render/RenderSupport.h"  // screenshotPath
#include "ads/RewardedVideoScript.h"
#include "game/GameComponents.h"
#include "shell/GameManager.h"
#include "shell/PlaySettings.h"
#include "shell/ShellTestSupport.h"
#include "platform/content/ComponentRegistry.h"
#include "support/Fixture.h"
#include "support/GrownUpCheckDriver.h"
#include "menus/RatePromptFixture.h"
#include "order/OrderState.h"

using namespace cr;

namespace {

// A part of the corner by its path under the corner's own object.
SceneObject* cornerPart(const Engine& e, const std::string& path) {
  GrownUpsCorner* corner = keptInstance<GrownUpsCorner>(e);
  SceneObject* o = corner ? &corner->object() : nullptr;
  for (size_t start = 0; o && start <= path.size();) {
    const size_t end = path.find('/', start);
    o = o->findChild(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return o;
}

class CornerTest : public crtest::GameTest {
 protected:
  // One start of the game on the main menu, the store kept in `dir`.
  // `inMemory`: a store that keeps nothing past the run (a browser without storage).
  void start(const std::function<void(prefs::PreferenceStore&)>& seed = {}, bool inMemory = false) {
    runner.reset();
    EngineServices s;
    if (inMemory) s.prefs = std::make_unique<prefs::MemoryPreferenceStore>();
    else s.prefs = prefs::openPreferenceStore(dir.path(), {});
    if (seed) seed(*s.prefs);
    auto u = std::make_unique<net::RecordingUrlOpener>();
    urls = u.get();
    s.urls = std::move(u);
    HeadlessOptions o;
    o.contentDir = crtest::contentDir();
    loadSettingsFile(crtest::contentDir() / "settings.json", o.settings);
    runner = std::make_unique<HeadlessRunner>(o, std::move(s), [](ComponentRegistry& r) { registerGameComponents(r); });
    runner->engine().loadSceneNow("MainMenu");
    runner->step();
  }
  Engine& engine() { return runner->engine(); }
  prefs::PreferenceStore& store() { return engine().prefs(); }
  void tap(SceneObject* o) { crtest::tapObject(*runner, o); }
  SceneObject* lock() { return crtest::objectAt(engine(), "MenuCanvas/GrownUpsButton"); }
  GrownUpsCorner* corner() { return keptInstance<GrownUpsCorner>(engine()); }
  SceneObject* at(const std::string& path) { return cornerPart(engine(), path); }
  SceneObject* row(const std::string& name) { return at("Shade/Rows/" + name); }
  void openCorner() {
    tap(lock());
    runner->step(5);
    crtest::answerCheck(*runner);
    runner->step(2);
    ASSERT_TRUE(corner() && corner()->open());
  }
  void closeCorner() {
    tap(at("Shade/DoneButton"));
    runner->step(2);
    ASSERT_FALSE(corner()->open());
  }

  cr::testing::TempDir dir;
  std::unique_ptr<HeadlessRunner> runner;
  net::RecordingUrlOpener* urls = nullptr;
};

}  // namespace

TEST_F(CornerTest, TheLockOpensTheCornerOnlyBehindTheGrownUpCheck) {
  start([](prefs::PreferenceStore& p) { p.setInt("PrivacyShoneOnce", 1); });
  ASSERT_NE(lock(), nullptr);
  tap(lock());
  runner->step(5);
  ASSERT_NE(crtest::openCheck(engine()), nullptr) << "the check comes first";
  ASSERT_NE(corner(), nullptr) << "made, not shown";
  EXPECT_FALSE(corner()->open());
  crtest::tapCheckKey(*runner, "CloseButton");
  runner->step(5);
  EXPECT_FALSE(corner()->open()) << "a cancelled check opens nothing";
  runner->runRealSeconds(3);  // the check rests after a cancel
  openCorner();
  EXPECT_TRUE(runner->log().contains("Grown-ups' corner open"));
  // Taps on the menu under the open corner reach nothing.
  tap(crtest::objectAt(engine(), "MenuCanvas/PlayButton"));
  runner->step(5);
  EXPECT_EQ(engine().audio().playCount("letsplay"), 0);
  closeCorner();
}

TEST_F(CornerTest, EachSwitchIsStoredShownAsStoredOnReopenAndAfterARestart) {
  const char* rows[][2] = {{"SoundRow", "SoundEffectsOn"},
                           {"MusicRow", "MusicOn"},
                           {"VoiceRow", "VoiceOn"},
                           {"VideoOffersRow", "RewardedOffersOn"}};
  for (auto& [name, key] : rows) {
    SCOPED_TRACE(name);
    start([](prefs::PreferenceStore& p) {
      p.deleteAll();
      p.setInt("PrivacyShoneOnce", 1);
    });
    openCorner();
    SceneObject* toggle = row(name)->findChild("Toggle");
    EXPECT_TRUE(toggle->findChild("On")->activeSelf()) << "on by default";
    EXPECT_FALSE(store().hasKey(key));
    tap(toggle);
    EXPECT_EQ(store().getInt(key, -1), 0);
    EXPECT_TRUE(toggle->findChild("Off")->activeSelf());
    EXPECT_FALSE(toggle->findChild("On")->activeSelf());
    closeCorner();
    runner->runRealSeconds(1);
    openCorner();
    EXPECT_TRUE(toggle->findChild("Off")->activeSelf()) << "shown as stored on reopen";

    start();  // a new run on the same store
    openCorner();
    toggle = row(name)->findChild("Toggle");
    EXPECT_TRUE(toggle->findChild("Off")->activeSelf()) << "shown as stored after a restart";
    tap(toggle);
    EXPECT_EQ(store().getInt(key, -1), 1);
    EXPECT_TRUE(toggle->findChild("On")->activeSelf());
  }
}

// Off is silence, not quieter: the sounds of that kind start no voice in the
// headless device (and no sound line); the other kinds still sound.
TEST_F(CornerTest, SoundMusicAndVoiceOffAreSilenceAndTheOtherKindsStillSound) {
  struct Case {
    const char* key;
    bool effects, music, voice;
  };
  for (Case c :
       {Case{"SoundEffectsOn", false, true, true}, Case{"MusicOn", true, false, true}, Case{"VoiceOn", true, true, false}}) {
    SCOPED_TRACE(c.key);
    start([&](prefs::PreferenceStore& p) {
      p.deleteAll();
      p.setInt("PrivacyShoneOnce", 1);
      p.setInt(c.key, 0);
    });
    Audio& audio = engine().audio();
    runner->step(10);
    EXPECT_EQ(audio.isPlaying("BGSound"), c.music) << "the music from the first frame";
    tap(crtest::objectAt(engine(), "MenuCanvas/PrivacyButton"));  // "click", an effect
    runner->step(2);
    EXPECT_EQ(audio.playCount("click") > 0, c.effects);
    EXPECT_EQ(audio.isPlaying("click"), c.effects);
    runner->runGameSeconds(0.6);  // the popup slides in
    tap(crtest::objectAt(engine(), "PopupCanvas/PrivacyPolicyPopup/OkButton"));
    runner->runGameSeconds(0.6);
    tap(crtest::objectAt(engine(), "MenuCanvas/PlayButton"));  // "letsplay", a voice line
    runner->step(2);
    EXPECT_EQ(audio.playCount("letsplay") > 0, c.voice);
    EXPECT_EQ(audio.isPlaying("letsplay"), c.voice);
  }
}

TEST_F(CornerTest, MusicTurnedOffInTheCornerStopsAtOnceAndComesBackWhenTurnedOn) {
  start([](prefs::PreferenceStore& p) { p.setInt("PrivacyShoneOnce", 1); });
  runner->step(10);
  ASSERT_TRUE(engine().audio().isPlaying("BGSound"));
  openCorner();
  SceneObject* toggle = row("MusicRow")->findChild("Toggle");
  tap(toggle);
  runner->step(2);
  EXPECT_FALSE(engine().audio().isPlaying("BGSound"));
  runner->runRealSeconds(2);
  EXPECT_FALSE(engine().audio().isPlaying("BGSound")) << "and stays off";
  tap(toggle);
  runner->step(2);
  EXPECT_TRUE(engine().audio().isPlaying("BGSound"));
}

TEST_F(CornerTest, TheReminderChoiceIsStoredAndShownAndAnOddStoredValueReadsAsOff) {
  start([](prefs::PreferenceStore& p) { p.setInt("PrivacyShoneOnce", 1); });
  openCorner();
  auto selected = [&](int minutes) {
    return row("ReminderRow")->findChild("Choice" + std::to_string(minutes))->findChild("Selected")->activeSelf();
  };
  EXPECT_TRUE(selected(0)) << "off by default";
  for (int minutes : {20, 10, 30, 0}) {
    tap(row("ReminderRow")->findChild("Choice" + std::to_string(minutes)));
    EXPECT_EQ(store().getInt("PlayTimeReminderMinutes", -1), minutes);
    for (int other : {0, 10, 20, 30}) EXPECT_EQ(selected(other), other == minutes) << minutes << " " << other;
  }
  tap(row("ReminderRow")->findChild("Choice20"));
  start();
  openCorner();
  EXPECT_TRUE(selected(20)) << "after a restart";
  store().setInt("PlayTimeReminderMinutes", 7);
  EXPECT_EQ(play::reminderMinutes(engine()), 0);
}

TEST_F(CornerTest, ForgetAsksOnceMoreThenKeepsOnlyTheCameraFitAndTheNextStartIsAFirstRun) {
  start([](prefs::PreferenceStore& p) {
    p.setInt("PrivacyShoneOnce", 1);
    p.setInt("RateUs", 1);
    p.setInt("FirstShow", 2);
    p.setInt("VideoCup4", 1);
    p.setInt("MusicOn", 0);
  });
  ASSERT_TRUE(store().hasKey("CameraSize")) << "the menu's camera fit stored it";
  const float fit = store().getFloat("CameraSize");
  openCorner();
  tap(row("ForgetRow")->findChild("Forget"));
  ASSERT_TRUE(at("ForgetQuestion")->activeSelf());
  EXPECT_TRUE(store().hasKey("RateUs")) << "nothing is cleared before the second answer";
  tap(at("ForgetQuestion/NoButton"));
  EXPECT_FALSE(at("ForgetQuestion")->activeSelf());
  EXPECT_EQ(store().getInt("RateUs"), 1);

  tap(row("ForgetRow")->findChild("Forget"));
  tap(at("ForgetQuestion/YesButton"));
  for (const char* key :
       {"PrivacyShoneOnce", "RateUs", "FirstShow", "VideoCup4", "MusicOn", "ConsentSet", "NrOfSessions", "TimeSinceOpen"})
    EXPECT_FALSE(store().hasKey(key)) << key;
  EXPECT_FLOAT_EQ(store().getFloat("CameraSize", -1), fit);
  EXPECT_FALSE(corner()->open());
  runner->step(3);
  EXPECT_TRUE(engine().findObjectOfType<MainMenu>()->privacyPolicyPopup->activeSelf()) << "back to the start";
  EXPECT_TRUE(engine().audio().isPlaying("BGSound")) << "the music choice went back to on";

  start();
  EXPECT_TRUE(engine().findObjectOfType<MainMenu>()->privacyPolicyPopup->activeSelf()) << "the next start is a first run";
}

TEST_F(CornerTest, ThePrivacyPolicyOpensBehindTheCheckAndTheAdsNoteSaysWhatTheAdsAre) {
  start([](prefs::PreferenceStore& p) { p.setInt("PrivacyShoneOnce", 1); });
  openCorner();
  tap(row("PrivacyRow")->findChild("AboutAds"));
  ASSERT_TRUE(at("AdsNote")->activeSelf());
  const std::string note = at("AdsNote/Body")->getComponent<Text>()->text;
  EXPECT_NE(note.find("made for children"), std::string::npos) << note;
  EXPECT_NE(note.find("never picked"), std::string::npos) << note;
  tap(at("AdsNote/OkButton"));
  EXPECT_FALSE(at("AdsNote")->activeSelf());
  runner->runRealSeconds(1);
  tap(row("PrivacyRow")->findChild("PrivacyPolicy"));
  runner->step(5);
  EXPECT_TRUE(urls->opened().empty()) << "the check first";
  crtest::answerCheck(*runner);
  EXPECT_EQ(urls->opened(), std::vector<std::string>{"https://chillyrolls.example/privacy"});
  EXPECT_FALSE(row("HomeScreenRow")->activeSelf()) << "the how-to is the web build's";
}

TEST_F(CornerTest, TheCornerTellsTheGrownUpsWhenProgressIsNotSaved) {
  for (bool inMemory : {false, true}) {
    SCOPED_TRACE(inMemory ? "in memory" : "saved");
    start([](prefs::PreferenceStore& p) { p.setInt("PrivacyShoneOnce", 1); }, inMemory);
    openCorner();
    SceneObject* note = at("Shade/StorageNote");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->activeInHierarchy(), inMemory);
    EXPECT_NE(engine().strings().text(note->getComponent<Text>()->key).find("not saved"), std::string::npos);
    closeCorner();
  }
}

// The reminder: once due, the visit still ends with its meal and cheer; then
// the customer leaves and the break picture stays, with no rate prompt and no
// banner, until a grown-up passes the check.
TEST(CornerBreak, TheDueReminderEndsTheVisitOnTheBreakPictureThatOnlyTheCheckLeaves) {
  workshoptest::Workshop w;
  Engine& e = w.engine();
  shelltest::AdReports ads;
  ads.attach(e);
  e.prefs().setInt("PlayTimeReminderMinutes", 10);
  play::restartPlayClock(e);
  e.state().get<OrderState>().chosenCustomer = 1;
  w.machineStep();
  w.mix();
  w.topping();
  w.scrapeAll();
  w.rollsIntoCup();
  w.seconds(0.6);
  w.decorate();
  w.seconds(0.5);
  w.tapToEat();
  w.seconds(6.1);
  EXPECT_FALSE(play::breakDue(e));
  w.run().runRealSeconds(10 * 60 - e.time().unscaledTime + e.state().get<GameManager>().playClockFrom + 0.1);
  EXPECT_TRUE(play::breakDue(e)) << "ten minutes of play";
  Eating& eating = *w.at("TapToEat").getComponent<Eating>();
  EXPECT_FALSE(keptInstance<GrownUpsCorner>(e) && keptInstance<GrownUpsCorner>(e)->resting())
      << "the visit goes on to its end";
  for (int i = 0; i < 40 && !eating.eatenUp(); ++i) {
    std::vector<Rect> food = next::iceCreamToEat(e);
    if (food.empty()) break;
    w.tap({food[0].x + food[0].w / 2, food[0].y + food[0].h / 2, 0});
    w.frames(2);
  }
  ASSERT_TRUE(eating.eatenUp());
  w.seconds(Eating::kCheerDelay + 0.1);
  EXPECT_GE(w.audio().playCount("wohoo"), 1) << "the cheer still comes";
  w.seconds(Eating::kAfterCheerDelay + Eating::kGoodbyeSeconds + 0.1);
  ASSERT_NE(keptInstance<GrownUpsCorner>(e), nullptr);
  EXPECT_TRUE(keptInstance<GrownUpsCorner>(e)->resting());
  EXPECT_GT(w.at("TapToEat/Characters/Customer2").position().x, 5.12f) << "the customer has left";
  EXPECT_FALSE(w.at("TapToEat/RateUsCanvas/RateUsPopup").activeSelf()) << "no rate prompt";
  EXPECT_EQ(w.audio().playCount("BreakTime"), 1);

  // A child's taps on the picture (the leave buttons are under it) do nothing.
  w.tapUi("TapToEat/EatingCanvas/Home");
  w.tap({0, 0, 0});
  w.frames(5);
  EXPECT_EQ(e.activeScene(), "IceCreamMaking");
  EXPECT_TRUE(keptInstance<GrownUpsCorner>(e)->resting());
  EXPECT_TRUE(next::expectedAction(e).kind == next::Action::Kind::None) << "no hint over the break";

  w.tap(cornerPart(e, "BreakPicture/GrownUpsLock")->position());
  w.frames(5);
  crtest::tapCheckKey(w.run(), "CloseButton");
  w.frames(5);
  EXPECT_TRUE(keptInstance<GrownUpsCorner>(e)->resting()) << "a cancelled check leaves it";
  w.run().runRealSeconds(3);
  w.tap(cornerPart(e, "BreakPicture/GrownUpsLock")->position());
  w.frames(5);
  crtest::answerCheck(w.run());
  w.frames(2);
  EXPECT_FALSE(keptInstance<GrownUpsCorner>(e)->resting());
  EXPECT_FALSE(play::breakDue(e)) << "the clock starts again";
  w.tapUi("TapToEat/EatingCanvas/Home");
  w.seconds(4.5);
  EXPECT_EQ(e.activeScene(), "MainMenu");
}

TEST(CornerVideoOffers, OffersOffKeepTheLocksAndShowNoOffer) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    auto h = crtest::boot(crtest::contentDir());
    if (!on) h->engine().prefs().setInt("RewardedOffersOn", 0);
    h->engine().loadSceneNow("IceCreamMaking");
    h->step(2);
    SceneObject* button = crtest::objectAt(h->engine(), "DecorationPopup/DecorationCanvas/CupsPanel/VideoCup4");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->activeSelf()) << "the item stays locked";
    EXPECT_TRUE(button->findChild("Lock")->activeSelf());
    EXPECT_EQ(button->findChild("Video")->activeSelf(), on);
    auto* offers = h->engine().findObjectOfType<RewardedVideoScript>();
    offers->VideoAdButtonPressed(0);
    EXPECT_EQ(offers->videoAdPopUp->activeSelf(), on);
  }
}

// While any grown-ups' popup is open (the check, the corner, the break
// picture) the helping hand shows nothing: there is nothing for the child to do.
TEST_F(CornerTest, TheHelpingHandShowsNothingWhileTheCheckOrTheCornerIsOpen) {
  start([](prefs::PreferenceStore& p) { p.setInt("PrivacyShoneOnce", 1); });
  runner->runGameSeconds(1);
  EXPECT_EQ(next::expectedAction(engine()).kind, next::Action::Kind::Tap) << "the play button";
  tap(lock());
  runner->step(5);
  ASSERT_NE(crtest::openCheck(engine()), nullptr);
  EXPECT_EQ(next::expectedAction(engine()).kind, next::Action::Kind::None) << "the check is open";
  crtest::answerCheck(*runner);
  runner->step(2);
  ASSERT_TRUE(corner()->open());
  EXPECT_EQ(next::expectedAction(engine()).kind, next::Action::Kind::None) << "the corner is open";
  closeCorner();
  EXPECT_EQ(next::expectedAction(engine()).kind, next::Action::Kind::Tap);
}

namespace {

// The smaller side of a button's picture on the screen, in pixels.
float smallerSide(Engine& e, Button& b) {
  Graphic* g = b.graphic();
  if (!g) return 0;
  const Rect r = g->localRect();
  const Affine toPixel = viewFrame(e).worldToPixel();
  const Vec3 a = toPixel.apply(g->object().transformPoint({r.x, r.y, 0}));
  const Vec3 c = toPixel.apply(g->object().transformPoint({r.x + r.w, r.y + r.h, 0}));
  return std::min(std::abs(c.x - a.x), std::abs(c.y - a.y));
}

}  // namespace

// The corner drawn at a phone's 9:16 and at 2:3: closed, the check, open, and
// the break picture (kept as screenshots), with every target in it at least
// 12% of the view's width on its smaller side.
TEST(Render, TheGrownUpsCornerAtNineBySixteenAndTwoByThreeHasLargeTargets) {
  for (auto [w, h] : {std::pair{720, 1280}, std::pair{480, 720}}) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    SCOPED_TRACE(size);
    HeadlessOptions o;
    o.contentDir = crtest::contentDir();
    o.deviceWidth = w;
    o.deviceHeight = h;
    EngineServices s;
    s.prefs = std::make_unique<prefs::MemoryPreferenceStore>();
    s.prefs->setInt("PrivacyShoneOnce", 1);
    HeadlessRunner run(o, std::move(s), [](ComponentRegistry& r) { registerGameComponents(r); });
    OffscreenOptions ro;
    ro.width = w;
    ro.height = h;
    std::string error;
    auto renderer = makeOffscreenRenderer(ro, &error);
    if (!renderer) GTEST_SKIP() << "no offscreen renderer: " << error;
    run.engine().attachRenderer(std::move(renderer));
    run.engine().loadSceneNow("MainMenu");
    run.runGameSeconds(1);
    auto shot = [&](const std::string& name) {
      std::string err;
      EXPECT_TRUE(saveScreenshot(run.engine(), crtest::screenshotPath("corner-" + name + "-" + size), &err)) << err;
    };
    const float minimum = 0.12f * static_cast<float>(viewFrame(run.engine()).pixelWidth);
    SceneObject* lockButton = crtest::objectAt(run.engine(), "MenuCanvas/GrownUpsButton");
    EXPECT_GE(smallerSide(run.engine(), *lockButton->getComponent<Button>()), minimum) << "the lock";
    shot("closed");
    crtest::tapObject(run, lockButton);
    run.step(5);
    shot("check");
    crtest::answerCheck(run);
    run.step(3);
    GrownUpsCorner* corner = keptInstance<GrownUpsCorner>(run.engine());
    ASSERT_TRUE(corner && corner->open());
    shot("open");
    for (Button* b : run.engine().findObjectsOfType<Button>()) {
      if (!b->isActiveAndEnabled()) continue;
      for (SceneObject* up = &b->object(); up; up = up->parent())
        if (up == &corner->object()) {
          EXPECT_GE(smallerSide(run.engine(), *b), minimum) << b->object().name();
          break;
        }
    }
    corner->ShowBreak();
    run.step(3);
    shot("break");
    EXPECT_GE(smallerSide(run.engine(), *cornerPart(run.engine(), "BreakPicture/GrownUpsLock")->getComponent<Button>()),
              minimum);
  }
}

// The order screen's settings fan carries the same lock. Its music button is
// the child's own switch for the run: it stores nothing, and while a grown-up
// has the music off it stays off.
TEST_F(CornerTest, TheOrderScreensFanHasTheLockAndItsMusicButtonCannotOverTheCornersChoice) {
  start([](prefs::PreferenceStore& p) { p.setInt("PrivacyShoneOnce", 1); });
  engine().loadSceneNow("LevelSelection");
  runner->step(2);
  tap(crtest::objectAt(engine(), "HUDCanvas/SettingsButton"));
  runner->runGameSeconds(1);
  SceneObject* musicButton = crtest::objectAt(engine(), "HUDCanvas/SettingsMenu/BtnMusic");
  tap(musicButton);
  runner->step(2);
  EXPECT_FALSE(engine().audio().isPlaying("BGSound"));
  EXPECT_FALSE(store().hasKey("MusicOn")) << "the child's switch stores nothing";
  tap(musicButton);
  runner->step(2);
  EXPECT_TRUE(engine().audio().isPlaying("BGSound"));

  tap(crtest::objectAt(engine(), "HUDCanvas/SettingsMenu/BtnGrownUps"));
  runner->step(5);
  crtest::answerCheck(*runner);
  runner->step(2);
  ASSERT_TRUE(corner()->open());
  tap(row("MusicRow")->findChild("Toggle"));
  closeCorner();
  EXPECT_FALSE(engine().audio().isPlaying("BGSound"));
  tap(musicButton);
  runner->step(2);
  EXPECT_FALSE(engine().audio().isPlaying("BGSound")) << "the grown-up's off holds";
  EXPECT_EQ(store().getInt("MusicOn", -1), 0);
}

// The spoken cue stops too when a popup opens over the step while it speaks.
TEST_F(CornerTest, AGrownUpsPopupOpeningStopsTheHelpingHandsSpokenCue) {
  start([](prefs::PreferenceStore& p) { p.setInt("PrivacyShoneOnce", 1); });
  ASSERT_TRUE(runner->runUntil([&] { return engine().audio().isPlaying("TapHere"); }, 60 * 15))
      << "the cue of the play button";
  tap(lock());
  runner->step(2);
  ASSERT_NE(crtest::openCheck(engine()), nullptr);
  EXPECT_FALSE(engine().audio().isPlaying("TapHere"));
  bool silenced = false;
  for (const SoundEvent& ev : engine().audio().events())
    silenced |= ev.kind == SoundEvent::Stop && ev.object == "TapHere" && ev.silenced;
  EXPECT_TRUE(silenced) << "stopped while it still spoke";
}

// The language row: each tap goes to the next language at once (the corner's
// own texts and the popups opened later), it is stored, and the next start keeps it.
TEST_F(CornerTest, TheLanguageRowSwitchesEveryTextAtOnceAndTheNextStartKeepsIt) {
  start([](prefs::PreferenceStore& p) { p.setInt("PrivacyShoneOnce", 1); });
  openCorner();
  SceneObject* next = row("LanguageRow")->findChild("Next");
  Text* name = next->findChild("Label")->getComponent<Text>();
  Text* title = at("Shade/Title")->getComponent<Text>();
  EXPECT_EQ(name->text, "English");
  EXPECT_EQ(title->text, "For grown-ups");
  tap(next);  // the tables in file order: de, en, es, fr, it, pt-BR, uk
  runner->step();
  EXPECT_EQ(engine().strings().language(), "es");
  EXPECT_EQ(name->text, "Español");
  EXPECT_EQ(title->text, "Para adultos") << "at once, without a restart";
  EXPECT_EQ(store().getString(kLanguageKey), "es");
  for (int i = 0; i < 4; ++i) {
    tap(next);
    runner->step();
  }
  EXPECT_EQ(engine().strings().language(), "uk");
  EXPECT_EQ(title->text, "Для дорослих");
  closeCorner();
  // A popup opened later shows the new language too.
  runner->pressKey(Key::Back);
  runner->step(2);
  Text* question = crtest::objectAt(engine(), "PopupCanvas/ExitPopup/Question")->getComponent<Text>();
  EXPECT_EQ(question->text, "Вийти з гри?");

  start();  // a new run on the same store: the grown-up's choice beats the device's
  app::chooseLanguage(engine(), app::Options{}, {"de"});
  EXPECT_EQ(engine().strings().language(), "uk");
  EXPECT_FALSE(engine().log().contains("has no uk text")) << "every key of the corner is in every table";
}
