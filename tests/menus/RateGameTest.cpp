// The rating prompt on the real order screen and settings asset: when it is
// due, what its popups store and open, where its canvas sorts, and that it
// brings the customer in.
#include <gtest/gtest.h>

#include "RatePromptFixture.h"
#include "menus/RateGame.h"
#include "menus/RateGameSettings.h"
#include "menus/SaveValues.h"
#include "menus/StarsPopup.h"
#include "menus/YesNoPopup.h"
#include "order/LevelSelection.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/net/RecordingUrlOpener.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Text.h"

using namespace cr;
using namespace crtest;

namespace {

// A customer counts as coming once its x is below this, so one standing at exactly 7.5 is still
// waiting to walk in.
constexpr float kCustomerStartX = 7.5f;

DisplayConditions noConditions() { return {}; }

DisplayConditions onlySessions(int n) {
  DisplayConditions d;
  d.useSessionsCount = true;
  d.minSessionsCount = n;
  return d;
}

DisplayConditions onlyHours(float h) {
  DisplayConditions d;
  d.useRealTime = true;
  d.realTime = h;
  return d;
}

// One app start on the shared store, the order screen loaded with the given conditions.
struct Visit {
  // Owns the whole run, so leaving the scope ends that app start. The store folder belongs to the
  // caller, which is how a later Visit on the same StoreDir finds what this one saved.
  Booted b;
  Visit(const StoreDir& store, std::chrono::system_clock::time_point utc, DisplayConditions first,
        DisplayConditions postpone)
      : b(bootGame(contentDir(), store, utc)) {
    // The conditions must be in place before the order screen loads, because the screen asks for
    // the prompt as it starts. The pointer is used unchecked, so Visit needs content that has the
    // settings asset; tests without it boot by hand.
    RateGameSettings* s = RateGame::Instance(engine()).RateGameSettings();
    s->firstShowSettings = first;
    s->postponeSettings = postpone;
    engine().loadSceneNow("LevelSelection");
    b.runner->step();
  }
  Engine& engine() { return b.engine(); }
  HeadlessRunner& h() { return *b.runner; }
  // Looked up anew at each call, and null once the canvas is gone, so tests can ask again after a
  // close instead of holding an old pointer.
  SceneObject* promptCanvas() { return engine().find("RatePopupCanvas(Clone)"); }
  SceneObject* popup() { return engine().find("StarsPopup(Clone)"); }
  // Whether a customer is walking in or standing at the stall.
  bool customerComing() {
    for (auto& c : engine().findObjectOfType<LevelSelection>()->characters)
      if (c->position().x < kCustomerStartX) return true;
    // A walk that was only just started may not have moved anyone yet, so one frame is run before
    // the second look. A first look that finds nobody therefore advances the game, which matters
    // when a test counts time.
    h().step();
    for (auto& c : engine().findObjectOfType<LevelSelection>()->characters)
      if (c->position().x < kCustomerStartX) return true;
    return false;
  }
  // A path that leads nowhere fails inside tapObject, but that assertion leaves only the helper:
  // the test itself carries on after it.
  void tapPath(const std::string& path) { tapObject(h(), objectAt(engine(), path)); }
};

}  // namespace

// The stored FirstShow value picks the set of conditions: nothing stored uses the first set, 1
// uses the postpone set, and 2 ends the asking. The last two cases swap the same limit of 99
// between the sets, so reading the wrong set would flip both results.
TEST(RatePrompt, DueTestDecidesBetweenThePopupAndTheCustomer) {
  using std::chrono::hours;
  struct Case {
    const char* what;
    int firstShow;  // stored before the start; -1: nothing stored
    DisplayConditions first, postpone;
    bool shows;
  } cases[] = {
      {"fresh install, every first-show flag false", -1, noConditions(), onlySessions(99), true},
      {"fresh install with the shipped kind of limit", -1, onlySessions(2), noConditions(), false},
      {"never again: even with nothing to meet", 2, noConditions(), noConditions(), false},
      {"shown once: the postpone set counts", 1, onlySessions(99), noConditions(), true},
      {"shown once, postpone limit not met", 1, noConditions(), onlySessions(99), false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    StoreDir store;
    if (c.firstShow >= 0) {
      // A separate start writes the value, and its engine is gone at the end of this block, before
      // Visit opens the same store.
      auto pre = bootGame(contentDir(), store);
      pre.engine().prefs().setInt("FirstShow", c.firstShow);
    }
    Visit v(store, testUtcStart(), c.first, c.postpone);
    EXPECT_EQ(v.promptCanvas() != nullptr, c.shows);
    // The prompt holds the customer back, so exactly one of the two is expected. This check may
    // run a frame, so it follows the look for the canvas.
    EXPECT_EQ(v.customerComing(), !c.shows);
    if (c.shows) {
      EXPECT_EQ(SaveValues::IsFirstShow(v.engine()), 1);
      EXPECT_EQ(SaveValues::GetNumberOfSessions(v.engine()), 0);  // restarted at the display
    }
  }
}

TEST(RatePrompt, AfterNotNowThePostponeConditionsCountFromTheDisplay) {
  StoreDir store;
  {
    Visit v(store, testUtcStart(), noConditions(), onlySessions(1));
    ASSERT_NE(v.popup(), nullptr);
    v.h().runGameSeconds(0.5);  // the opening animation
    EXPECT_FALSE(v.customerComing());
    v.tapPath("RatePopupCanvas(Clone)/StarsPopup(Clone)/NotNowButton");
    v.tapPath("RatePopupCanvas(Clone)/StarsPopup(Clone)/NotNowButton");  // a second tap while it closes
    EXPECT_EQ(SaveValues::IsFirstShow(v.engine()), 1);                   // nothing stored by not now
    EXPECT_TRUE(v.customerComing());
    LevelSelection& screen = *v.engine().findObjectOfType<LevelSelection>();
    EXPECT_EQ(v.engine().tweens().countFor(screen.characters[screen.number].get()), 1u);  // one walk, one order
    // The popup closes: the canvas goes after the closing state's length + 0.1 s.
    v.h().runGameSeconds(0.4);
    EXPECT_EQ(v.promptCanvas(), nullptr);
    // Back to the order screen in the same run: the session was counted once, before the display.
    v.engine().loadSceneNow("LevelSelection");
    v.h().step();
    EXPECT_EQ(v.promptCanvas(), nullptr);
    EXPECT_TRUE(v.customerComing());
  }
  // The next start counts a session: the postpone limit of 1 is met.
  Visit again(store, testUtcStart() + std::chrono::hours(1), noConditions(), onlySessions(1));
  EXPECT_NE(again.promptCanvas(), nullptr);
}

TEST(RatePrompt, HoursSinceTheFirstStartComeFromTheLocalClock) {
  StoreDir store;
  {
    Visit v(store, testUtcStart(), onlyHours(24), noConditions());
    EXPECT_EQ(v.promptCanvas(), nullptr);
  }
  {
    Visit v(store, testUtcStart() + std::chrono::hours(23), onlyHours(24), noConditions());
    EXPECT_EQ(v.promptCanvas(), nullptr);
  }
  Visit v(store, testUtcStart() + std::chrono::hours(24), onlyHours(24), noConditions());
  EXPECT_NE(v.promptCanvas(), nullptr);
}

TEST(RatePrompt, PlayTimeOfEarlierRunsIsAddedAtQuit) {
  StoreDir store;
  DisplayConditions tenSeconds;
  tenSeconds.useInGameTime = true;
  tenSeconds.gamePlayTime = 1;  // minute
  {
    Visit v(store, testUtcStart(), tenSeconds, noConditions());
    EXPECT_EQ(v.promptCanvas(), nullptr);
    v.h().runGameSeconds(45);
    // Play time is stored on the quit notice, so the test sends it before the engine goes away.
    // The tolerance below leaves room for the few frames run while loading.
    v.engine().notifyQuit();
    EXPECT_NEAR(SaveValues::GetTimeSinceStart(v.engine()), 45.0f, 0.1f);
  }
  {
    // Starts at the same clock time as the first run, so the calendar adds nothing and only the
    // stored play time can bring the limit closer.
    Visit v(store, testUtcStart(), tenSeconds, noConditions());
    EXPECT_EQ(v.promptCanvas(), nullptr);  // 45 s stored + this run's few frames
    v.h().runGameSeconds(15);
    // The order screen asks for the prompt when it starts, so the screen is loaded again once the
    // minute is full.
    v.engine().loadSceneNow("LevelSelection");
    v.h().step();
    EXPECT_NE(v.promptCanvas(), nullptr);  // 45 + 15 s: one minute
  }
}

// Star names count from 0, so tapping "_2" fills three stars. Three stars open the store and two
// do not, which puts the cases "_2" and "_1" on either side of the limit.
TEST(RatePrompt, StarsDecideWhetherSendOpensTheStore) {
  struct Case {
    const char* star;
    int filled;
    bool opensStore;
  } cases[] = {{"_2", 3, true}, {"_1", 2, false}, {"_4", 5, true}, {"_0", 1, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.star);
    StoreDir store;
    Visit v(store, testUtcStart(), noConditions(), noConditions());
    ASSERT_NE(v.popup(), nullptr);
    v.h().runGameSeconds(0.5);
    auto* popup = v.popup()->getComponent<StarsPopup>();
    // Before any star: every star empty, send not interactable, the labels from the settings.
    EXPECT_FALSE(popup->send->interactable);
    EXPECT_EQ(popup->mainText->text, "What do you think about this game?");
    EXPECT_EQ(popup->sendButton->text, "Send");
    EXPECT_EQ(popup->notNowButton->text, "Later");
    EXPECT_EQ(popup->neverButton->text, "Never");
    // The first child of a star is its filled picture; a star is empty while that child is
    // inactive.
    for (auto& star : popup->starsHolder->children()) EXPECT_FALSE(star->child(0)->activeSelf());

    v.tapPath(std::string("RatePopupCanvas(Clone)/StarsPopup(Clone)/Stars/") + c.star);
    int filled = 0;
    for (auto& star : popup->starsHolder->children()) filled += star->child(0)->activeSelf() ? 1 : 0;
    EXPECT_EQ(filled, c.filled);
    EXPECT_EQ(popup->openUrl, c.opensStore);
    // A low rating can be sent as well: the number of stars decides only whether the store opens.
    EXPECT_TRUE(popup->send->interactable);

    v.tapPath("RatePopupCanvas(Clone)/StarsPopup(Clone)/SendButton");
    // The cast is unchecked and relies on the test boot having installed the recording opener,
    // which keeps addresses in a list instead of opening them.
    auto& opened = static_cast<net::RecordingUrlOpener&>(v.engine().urls()).opened();
    if (c.opensStore) {
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0], "market://details?id=com.chillyrolls.game");
    } else {
      EXPECT_TRUE(opened.empty());
    }
    // Sending stores 2 for low and high ratings alike, so the customer is not asked again after
    // either.
    EXPECT_EQ(SaveValues::IsFirstShow(v.engine()), 2);
    EXPECT_TRUE(v.customerComing());
  }
}

// Send with enough stars stores "FirstShow" = 2 only once the grown-up check
// has passed: a child who taps it and cannot answer leaves the prompt to come
// back as if it had never been shown.
TEST(RatePrompt, SendStoresNothingWhenTheCheckIsCancelled) {
  StoreDir store;
  {
    auto prefs = cr::prefs::openPreferenceStore(store.dir(), {});
    prefs->setInt(SaveValues::kEvents, 3);
    prefs->setFloat(SaveValues::kTimeSinceStart, 42.0f);
  }
  {
    Visit v(store, testUtcStart(), noConditions(), noConditions());
    ASSERT_NE(v.popup(), nullptr);
    EXPECT_EQ(SaveValues::IsFirstShow(v.engine()), 1) << "marked as seen while it shows";
    crtest::CancellingCheck child;
    v.engine().setUrlGate(&child);
    v.h().runGameSeconds(0.5);
    v.tapPath("RatePopupCanvas(Clone)/StarsPopup(Clone)/Stars/_4");
    v.tapPath("RatePopupCanvas(Clone)/StarsPopup(Clone)/SendButton");
    EXPECT_EQ(child.asked, std::vector<std::string>{"market://details?id=com.chillyrolls.game"});
    EXPECT_TRUE(static_cast<net::RecordingUrlOpener&>(v.engine().urls()).opened().empty());
    EXPECT_EQ(SaveValues::IsFirstShow(v.engine()), 0);
    EXPECT_EQ(SaveValues::GetNumberOfCustomEvents(v.engine()), 3) << "the display's reset is undone";
    EXPECT_EQ(SaveValues::GetTimeSinceStart(v.engine()), 42.0f);
    EXPECT_TRUE(v.customerComing());
    v.engine().setUrlGate(nullptr);
  }
  Visit again(store, testUtcStart(), noConditions(), noConditions());
  EXPECT_NE(again.popup(), nullptr) << "shown again, by the first-show conditions";
}

namespace {
// A scene of bare canvases (and a camera without an order screen), written to a temp file.
std::filesystem::path canvasScene(const TempContent& tmp, const std::vector<int>& orders) {
  std::string objects = R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
                            "components": [{"type": "Camera", "orthographicSize": 7.68, "aspect": 0.6666667}]})";
  int i = 0;
  for (int o : orders)
    objects += ", {\"name\": \"C" + std::to_string(i++) +
               "\", \"components\": [{\"type\": \"Canvas\", \"sortingOrder\": " + std::to_string(o) + "}]}";
  tmp.write("scenes/Canvases.json", "{\"objects\": [" + objects + "]}");
  return tmp.dir() / "scenes" / "Canvases.json";
}
}  // namespace

TEST(RatePrompt, PromptCanvasSortsAboveEveryCanvasAndFitsTheScreen) {
  struct Case {
    std::vector<int> orders;
    int width, height;
    int expectOrder;
    Vec2 expectResolution;
  } cases[] = {
      {{5, 9}, 720, 1080, 10, {1080, 1920}}, {{}, 720, 1080, 2, {1080, 1920}},
      {{-4}, 720, 1080, -3, {1080, 1920}},   {{5, 9}, 1920, 1080, 10, {1920, 1080}},  // landscape
      {{}, 1000, 1000, 2, {1080, 1920}},                                              // square counts as portrait
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.expectOrder);
    TempContent tmp;
    StoreDir store;
    auto b = bootGame(contentDir(), store);
    Engine& e = b.engine();
    e.setScreenSize(c.width, c.height);
    e.loadSceneFileNow(canvasScene(tmp, c.orders));
    int closed = 0;
    RateGame::Instance(e).ForceShowRatePopup([&] { ++closed; });
    SceneObject* canvas = e.find("RatePopupCanvas(Clone)");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->getComponent<Canvas>()->sortingOrder, c.expectOrder);
    EXPECT_EQ(canvas->getComponent<CanvasScaler>()->referenceResolution, c.expectResolution);
    ASSERT_NE(canvas->findChild("StarsPopup(Clone)"), nullptr);
    EXPECT_EQ(closed, 0);
  }
}

// Yes and no are both final and store 2, but only yes opens the store. Later leaves the 1 written
// at the display, so the postpone conditions apply from then on.
TEST(RatePrompt, YesNoPopupStoresItsAnswerAndClosesOnce) {
  struct Case {
    const char* button;
    int firstShow;
    bool opensStore;
  } cases[] = {{"YesButton", 2, true}, {"NoButton", 2, false}, {"LaterButton", 1, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.button);
    StoreDir store;
    auto b = bootGame(contentDir(), store);
    Engine& e = b.engine();
    RateGameSettings* s = RateGame::Instance(e).RateGameSettings();
    // Swapped in before the scene loads, because the prompt is built from this setting when the
    // order screen asks for it.
    s->popupGameObject = e.resource("RateGameSettingsData/YesNoPopup");
    s->firstShowSettings = noConditions();
    e.loadSceneNow("LevelSelection");
    b.runner->step();  // the order screen asks the prompt, which is due
    int closed = 0;
    // Assigned after the prompt is up, so it replaces any callback from the order screen's request
    // and the count below sees this popup's closing.
    RateGame::Instance(e).PopupClosed = [&] { ++closed; };
    b.runner->runGameSeconds(0.5);
    SceneObject* popup = e.find("YesNoPopup(Clone)");
    ASSERT_NE(popup, nullptr);
    auto* yn = popup->getComponent<YesNoPopup>();
    EXPECT_EQ(yn->yesButtonText->text, "It`s Great");
    EXPECT_EQ(yn->noButtonText->text, "Needs Work");
    EXPECT_EQ(yn->laterButtonText->text, "Ask Later");
    tapObject(*b.runner, popup->findChild(c.button));
    tapObject(*b.runner, popup->findChild(c.button));  // a second tap while it closes changes nothing
    EXPECT_EQ(SaveValues::IsFirstShow(e), c.firstShow);
    auto& opened = static_cast<net::RecordingUrlOpener&>(e.urls()).opened();
    EXPECT_EQ(opened.size(), c.opensStore ? 1u : 0u);
    // The callback comes once, after the closing state's length (0.25 s); the canvas 0.1 s later.
    b.runner->runGameSeconds(0.2);
    // The waits add up to 0.2, 0.27 and 0.39 s. The first ends before the callback at 0.25 s, the
    // second falls between the callback and the canvas's end at 0.35 s, and the third lies past
    // both. Longer waits here would blur the order being checked.
    EXPECT_EQ(closed, 0);
    b.runner->runGameSeconds(0.07);
    EXPECT_EQ(closed, 1);
    EXPECT_NE(e.find("RatePopupCanvas(Clone)"), nullptr);
    b.runner->runGameSeconds(0.12);
    EXPECT_EQ(e.find("RatePopupCanvas(Clone)"), nullptr);
    EXPECT_EQ(closed, 1);
  }
}

namespace {
// The real content with the rating prompt's settings asset left out.
void contentWithoutPromptSettings(const TempContent& tmp) {
  namespace fs = std::filesystem;
  for (const char* dir : {"scenes", "art", "audio"}) {
    // An existing folder must go first, because a symlink cannot be created over it. Linking
    // avoids copying the large folders.
    fs::remove_all(tmp.dir() / dir);
    fs::create_directory_symlink(contentDir() / dir, tmp.dir() / dir);
  }
  // Copied file by file so that one asset can be left out. The stem is compared, so the extension
  // does not matter. copy_file does not create folders, so the temporary content must already have
  // its resources folder.
  for (auto& f : fs::directory_iterator(contentDir() / "resources"))
    if (f.path().stem() != RateGame::kSettingsAsset) fs::copy_file(f.path(), tmp.dir() / "resources" / f.path().filename());
}
}  // namespace

TEST(RatePrompt, EveryWayOutOfThePromptBringsTheCustomerOnce) {
  const std::string stars = "RatePopupCanvas(Clone)/StarsPopup(Clone)/";
  const std::string yesNo = "RatePopupCanvas(Clone)/YesNoPopup(Clone)/";
  struct Case {
    const char* name;
    const char* popup;              // "": the star popup; "YesNo": the yes/no popup; nullptr: none shows
    std::vector<std::string> taps;  // paths under the prompt canvas, in order
    bool noSettings = false;
    bool noTemplates = false;
    bool due = true;
  } cases[] = {
      {"not due", nullptr, {}, false, false, false},    {"send", "", {stars + "Stars/_1", stars + "SendButton"}},
      {"not now", "", {stars + "NotNowButton"}},        {"never", "", {stars + "NeverButton"}},
      {"yes", "YesNo", {yesNo + "YesButton"}},          {"no", "YesNo", {yesNo + "NoButton"}},
      {"later", "YesNo", {yesNo + "LaterButton"}},      {"no settings asset", nullptr, {}, true},
      {"no popup templates", nullptr, {}, false, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempContent tmp;
    if (c.noSettings) contentWithoutPromptSettings(tmp);
    StoreDir store;
    auto b = bootGame(c.noSettings ? tmp.dir() : contentDir(), store);
    Engine& e = b.engine();
    if (RateGameSettings* s = RateGame::Instance(e).RateGameSettings()) {
      s->firstShowSettings = c.due ? noConditions() : onlySessions(99);
      if (c.popup && std::string(c.popup) == "YesNo") s->popupGameObject = e.resource("RateGameSettingsData/YesNoPopup");
      if (c.noTemplates) s->ratePopupCanvas = nullptr;
    }
    e.loadSceneNow("LevelSelection");
    b.runner->step();
    b.runner->runGameSeconds(0.5);
    EXPECT_EQ(e.find("RatePopupCanvas(Clone)") != nullptr, c.popup != nullptr);
    for (auto& path : c.taps) {
      tapObject(*b.runner, objectAt(e, path));
      tapObject(*b.runner, objectAt(e, path));  // a second tap while it closes
    }
    // Walk-in (2 s) and the order box 2 s later, shown once: "Tin" plays once.
    b.runner->runGameSeconds(6);
    EXPECT_EQ(e.audio().playCount("Tin"), 1);
    EXPECT_EQ(e.find("RatePopupCanvas(Clone)"), nullptr);
    if (c.noTemplates) {
      EXPECT_EQ(SaveValues::IsFirstShow(e), 0) << "nothing was shown, so nothing counts as seen";
    }
  }
}

TEST(RatePrompt, EmptyLabelsHideTheirButtonsAndTheOthersShowTheLanguageShown) {
  StoreDir store;
  auto b = bootGame(contentDir(), store);
  Engine& e = b.engine();
  RateGameSettings* s = RateGame::Instance(e).RateGameSettings();
  s->neverButton = "";
  s->notNowButton = "Maybe later";
  ASSERT_TRUE(e.setLanguage("de"));
  e.loadSceneFileNow(canvasScene(TempContent(), {}));
  RateGame::Instance(e).ForceShowRatePopup();
  b.runner->step();
  SceneObject* popup = e.find("StarsPopup(Clone)");
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->findChild("NeverButton")->activeSelf());
  EXPECT_TRUE(popup->findChild("NotNowButton")->activeSelf());
  // A label with a string table key shows that key's text in the language shown;
  // the settings' string only says whether the button is there.
  EXPECT_EQ(popup->getComponent<StarsPopup>()->notNowButton->text, "Nicht jetzt");
}

TEST(RatePrompt, BadContentAndSettingsAreReportedAndChangeNothingElse) {
  {  // No settings asset: a warning at every request, and no popup.
    TempContent tmp;
    tmp.write("scenes/Empty.json", R"({"objects": []})");
    StoreDir store;
    auto b = bootGame(tmp.dir(), store);
    Engine& e = b.engine();
    RateGame::Instance(e).ShowRatePopup();
    RateGame::Instance(e).ShowRatePopup();
    EXPECT_EQ(e.log().count(RateGame::kNotSetUp), 2);
    EXPECT_EQ(SaveValues::IsFirstShow(e), 0);
  }
  {  // A broken asset: its load error is logged once, then it counts as missing.
    TempContent tmp;
    // The star limit is text where a number belongs, so the asset exists but fails to load.
    tmp.write("resources/RateGameSettingsData.json",
              R"({"objects": [{"name": "S", "components": [{"type": "RateGameSettings", "minStarsToSend": "three"}]}]})");
    StoreDir store;
    auto b = bootGame(tmp.dir(), store);
    Engine& e = b.engine();
    EXPECT_EQ(RateGame::Instance(e).RateGameSettings(), nullptr);
    // The second request must not load the asset again: the error count stays at 1, while the
    // warning that the prompt is not set up comes with each request and reaches 2.
    EXPECT_EQ(RateGame::Instance(e).RateGameSettings(), nullptr);
    int errors = 0;
    for (auto& l : e.log().lines()) errors += l.level == LogLevel::Error ? 1 : 0;
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(e.log().count(RateGame::kNotSetUp), 2);
  }
  {  // A store id that is not an application id never reaches the opener.
    StoreDir store;
    auto b = bootGame(contentDir(), store);
    Engine& e = b.engine();
    // A reference to the opener's own list, so addresses added later show up in it.
    auto& opened = static_cast<net::RecordingUrlOpener&>(e.urls()).opened();
    // The ids fail for different reasons: an added query part, nothing at all, a single segment,
    // an empty segment, a segment starting with a digit, and a slash.
    for (const char* id : {"com.chillyrolls.game&referrer=x", "", "chillyrolls", "com..game", "com.1game", "com.game/x"}) {
      RateGame::Instance(e).RateGameSettings()->googlePlayBundleID = id;
      RateGame::Instance(e).OpenUrl();
      EXPECT_TRUE(opened.empty()) << id;
    }
    // Capitals, digits and underscores are allowed inside a segment, so the check must not be
    // narrowed to lower-case letters.
    RateGame::Instance(e).RateGameSettings()->googlePlayBundleID = "com.studio.Chilly_Rolls2";
    RateGame::Instance(e).OpenUrl();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "market://details?id=com.studio.Chilly_Rolls2");
  }
}

TEST(RatePrompt, OneControllerPerProcessCountsOneSession) {
  StoreDir store;
  auto b = bootGame(contentDir(), store);
  Engine& e = b.engine();
  RateGame& first = RateGame::Instance(e);
  e.loadSceneNow("LevelSelection");
  e.loadSceneNow("LevelSelection");
  EXPECT_EQ(&RateGame::Instance(e), &first);
  EXPECT_EQ(SaveValues::GetNumberOfSessions(e), 1);
  EXPECT_TRUE(first.object().persistent());
  // A second controller brought by content removes itself.
  SceneObject* copy = e.createObject("RateGame");
  copy->addComponent<RateGame>();
  b.runner->step();
  EXPECT_EQ(keptInstance<RateGame>(e), &first);
  EXPECT_EQ(SaveValues::GetNumberOfSessions(e), 1);
  int controllers = 0;
  for (auto& r : e.roots()) controllers += r->getComponent<RateGame>() ? 1 : 0;
  EXPECT_EQ(controllers, 1);
}
