// Every popup and panel a grown-up or a child meets, opened the way the game
// opens it (the first run, the back key, the lock, the check answered on its
// pad, a locked cup tapped, the meal's cheer, the order screen's start), in
// every language of content/strings. On each, every text with words shows a
// key of that language's own table (no English left behind, no fallback), and
// the run warns of nothing. With CHILLY_POPUP_SHOTS=DIR it also draws each one
// into DIR/<language>-<nn>-<what>.png (tools/make_popup_sheets.sh makes a
// contact sheet per language from them).
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/Autoplay.h"
#include "app/AutoplayRun.h"
#include "app/Finger.h"
#include "game/GameComponents.h"
#include "menus/GrownUpsCorner.h"
#include "menus/RateGame.h"
#include "menus/RateGameSettings.h"
#include "platform/backends/sdl/Offscreen.h"
#include "platform/backends/simulated/SimulatedPrimaryAdSdk.h"
#include "platform/backends/simulated/SimulatedSecondAdSdk.h"
#include "platform/clock/ManualClock.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Persistent.h"
#include "platform/lang/Strings.h"
#include "platform/input/Input.h"
#include "platform/net/FixedConnectivity.h"
#include "platform/net/RecordingHttpClient.h"
#include "platform/net/RecordingUrlOpener.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"
#include "support/Fixture.h"
#include "support/GrownUpCheckDriver.h"

using namespace cr;

namespace {

// An object by its path from a root of the scene, active or not.
SceneObject* at(Engine& e, const std::string& path) {
  SceneObject* o = nullptr;
  for (size_t start = 0; start <= path.size();) {
    const size_t end = path.find('/', start);
    const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!o) {
      for (const auto& root : e.roots())
        if (root->name() == part) o = root.get();
    } else {
      o = o->findChild(part);
    }
    if (!o || end == std::string::npos) break;
    start = end + 1;
  }
  return o;
}

bool hasLetters(const std::string& s) {
  for (unsigned char c : s)
    if (std::isalpha(c) || c >= 0x80) return true;
  return false;
}

// One game in one language on the autoplay's kind of outside (memory store,
// local network, simulated ad networks), except that neither network fills a
// rewarded video (so a video asked for is not there) and the connection can
// be cut.
class Tour {
 public:
  Tour(const std::string& language, std::filesystem::path shots) : language_(language), shots_(std::move(shots)) {
    app::Options o;
    o.contentDir = crtest::contentDir();
    HeadlessOptions h = app::autoplayRunnerOptions(o, 1);
    runner_ = std::make_unique<HeadlessRunner>(h, services(), [](ComponentRegistry& r) { registerGameComponents(r); });
    finger_ = std::make_unique<app::Finger>(*runner_);
    EXPECT_TRUE(engine().setLanguage(language));
    if (!shots_.empty()) {
      if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
      std::string why;
      renderer_ = makeOffscreenRenderer({h.width, h.height, true, nullptr}, &why);
      EXPECT_TRUE(renderer_) << why;
    }
  }
  ~Tour() {
    finger_.reset();
    runner_.reset();
  }

  Engine& engine() { return runner_->engine(); }
  HeadlessRunner& runner() { return *runner_; }
  void seconds(double s) { runner_->runRealSeconds(s); }
  void online(bool on) { connection_->set(on ? net::Reachability::ViaLocalArea : net::Reachability::NotReachable); }

  // Taps the first button bound to `hook` that a finger can reach, once it
  // stands still (popups slide in first); false when none comes within 5 s.
  bool tap(const std::string& hook) {
    for (int frame = 0; frame < 300; ++frame) {
      if (auto b = finger_->reachAny(hook)) {
        finger_->tap(b->second);
        return true;
      }
      finger_->frame();  // the finger sees a button stand still over its own frames
    }
    ADD_FAILURE() << "no button for " << hook << " came within reach";
    return false;
  }

  // The popup at `object` is open: its words are checked and, when asked, it is drawn.
  void look(const std::string& what, SceneObject* object) {
    SCOPED_TRACE(language_ + ": " + what);
    ASSERT_NE(object, nullptr) << "not there";
    ASSERT_TRUE(object->activeInHierarchy()) << "not open";
    const StringTable* table = engine().strings().table(language_);
    ASSERT_NE(table, nullptr);
    int worded = 0;
    std::vector<SceneObject*> todo{object};
    while (!todo.empty()) {
      SceneObject* o = todo.back();
      todo.pop_back();
      if (!o->activeSelf()) continue;
      for (const Text* t : o->getComponents<Text>()) {
        if (!t->enabled() || !hasLetters(t->text)) continue;
        ++worded;
        EXPECT_FALSE(t->key.empty()) << o->path() << " shows words of its own: \"" << t->text << "\"";
        if (!t->key.empty()) {
          EXPECT_TRUE(table->texts.count(t->key)) << o->path() << ": '" << t->key << "' is not in " << language_;
        }
      }
      for (auto& c : o->children()) todo.push_back(c.get());
    }
    EXPECT_GT(worded, 0) << "a popup with no words";
    if (!renderer_) return;
    char name[96];
    std::snprintf(name, sizeof name, "%s-%02d-%s.png", language_.c_str(), ++shot_, what.c_str());
    renderer_->render(engine());
    std::string error;
    EXPECT_TRUE(saveScreenshot(*renderer_, shots_ / name, &error)) << error;
  }

  // Plays on, as the autoplay's child, until `done` (checked after every frame).
  void playUntil(const std::function<bool()>& done, const std::string& stopBefore = "") {
    app::AutoplayPlan plan;
    plan.seed = 1;
    plan.keepPhases = false;
    plan.stopBefore = stopBefore;
    if (done) plan.stopWhen = [done](int, const std::string&) { return done(); };
    const app::AutoplayResult r = app::autoplay(*runner_, plan);
    ASSERT_TRUE(r.finished && r.stopped) << r.failedPhase << ": " << r.failure;
  }

 private:
  EngineServices services() {
    EngineServices s;
    s.prefs = std::make_unique<prefs::MemoryPreferenceStore>();
    auto http = std::make_unique<net::RecordingHttpClient>();
    http->setDefaultText(net::HttpResponse::withStatus(200, "[]"));
    http->setDefaultImage(net::ImageResponse{404, true, "no images here", {}});
    s.http = std::move(http);
    auto connection = std::make_unique<net::FixedConnectivity>();
    connection_ = connection.get();
    s.connectivity = std::move(connection);
    s.urls = std::make_unique<net::RecordingUrlOpener>();
    using namespace std::chrono;
    s.clock = std::make_unique<ManualClock>(sys_days{year{2024} / June / 1} + hours{10});
    adsdk::SimulatedPrimarySettings primary;
    primary.formats[adsdk::AdFormat::Rewarded] = adsdk::SimulatedPrimaryBehaviour::noFill();
    adsdk::SimulatedSecondSettings second;
    second.adUnits["Rewarded_Android"] = adsdk::SimulatedSecondBehaviour::noFill();
    s.primaryAds = std::make_unique<adsdk::SimulatedPrimaryAdSdk>(primary);
    s.secondAds = std::make_unique<adsdk::SimulatedSecondAdSdk>(second);
    return s;
  }

  std::string language_;
  std::filesystem::path shots_;
  std::unique_ptr<HeadlessRunner> runner_;
  std::unique_ptr<app::Finger> finger_;
  std::unique_ptr<Renderer> renderer_;
  net::FixedConnectivity* connection_ = nullptr;
  int shot_ = 0;
};

// The main menu's: the first run's privacy notice, the exit question, the
// grown-up check and the grown-ups' corner with its two inner panels.
void menuPopups(Tour& t) {
  Engine& e = t.engine();
  e.loadSceneNow("MainMenu");
  t.seconds(3);
  t.look("privacy", at(e, "PopupCanvas/PrivacyPolicyPopup"));
  ASSERT_TRUE(t.tap("btnOk"));
  t.seconds(2);
  t.runner().pressKey(Key::Back);
  t.seconds(2);
  t.look("exit", at(e, "PopupCanvas/ExitPopup"));
  ASSERT_TRUE(t.tap("btnNoClicked"));
  t.seconds(2);
  ASSERT_TRUE(t.tap("Open"));  // the grown-ups' lock
  t.seconds(1);
  ASSERT_NE(crtest::openCheck(e), nullptr);
  t.look("grown-up-check", crtest::openCheck(e)->popup.get());
  crtest::answerCheck(t.runner());
  t.seconds(1);
  ASSERT_TRUE(keptInstance<GrownUpsCorner>(e) && keptInstance<GrownUpsCorner>(e)->open());
  GrownUpsCorner& corner = *keptInstance<GrownUpsCorner>(e);
  t.look("grown-ups-corner", corner.panel.get());
  ASSERT_TRUE(t.tap("ShowAdsNote"));
  t.look("about-the-ads", corner.adsNote.get());
  ASSERT_TRUE(t.tap("HideAdsNote"));
  ASSERT_TRUE(t.tap("AskForget"));
  t.look("forget-question", corner.forgetQuestion.get());
  ASSERT_TRUE(t.tap("ForgetNo"));
  ASSERT_TRUE(t.tap("Close"));
}

// The workshop's: a locked cup's video offer, the same offer without a
// connection, and with one but no video to show; then the rate-us popup
// after the meal.
void workshopPopups(Tour& t) {
  Engine& e = t.engine();
  t.playUntil({}, "decoration");
  ASSERT_TRUE(t.tap("decorationSelectionEventClick"));  // the cups' tab, the first
  ASSERT_TRUE(t.tap("VideoAdButtonPressed"));
  t.look("video-offer", at(e, "RewardedVideoOffers/VideoOfferPopup"));
  t.online(false);
  ASSERT_TRUE(t.tap("YesPressed"));
  t.look("no-internet", at(e, "RewardedVideoOffers/NoInternetPopup"));
  ASSERT_TRUE(t.tap("OKButtonPressedForNoInternet"));
  t.online(true);
  ASSERT_TRUE(t.tap("VideoAdButtonPressed"));
  ASSERT_TRUE(t.tap("YesPressed"));
  SceneObject* noVideo = at(e, "RewardedVideoOffers/VideoNotAvailablePopup");
  ASSERT_TRUE(t.runner().runUntil([&] { return noVideo->activeInHierarchy(); }, 600));
  t.look("no-video", noVideo);
  ASSERT_TRUE(t.tap("OkButtonPressedForRewardedVideoNotAvailable"));
  SceneObject* rateUs = at(e, "TapToEat/RateUsCanvas/RateUsPopup");
  t.playUntil([&] { return rateUs->activeInHierarchy(); });
  t.seconds(1.5);
  t.look("rate-us", rateUs);
}

// The order screen's rating prompt, in both of its shapes (a studio picks one
// in its settings asset), due at once.
void ratingPrompts(Tour& t) {
  Engine& e = t.engine();
  RateGameSettings* settings = RateGame::Instance(e).RateGameSettings();
  ASSERT_NE(settings, nullptr);
  settings->firstShowSettings = {};
  settings->postponeSettings = {};
  const char* shapes[] = {"StarsPopup", "YesNoPopup"};
  for (const char* shape : shapes) {
    SceneObject* shapeTemplate = nullptr;
    for (auto& o : e.resource("RateGameSettingsData")->parent()->children())
      if (o->name() == shape) shapeTemplate = o.get();
    ASSERT_NE(shapeTemplate, nullptr) << shape;
    settings->popupGameObject = shapeTemplate;
    e.loadSceneNow("LevelSelection");
    ASSERT_TRUE(t.runner().runUntil([&] { return e.find(std::string(shape) + "(Clone)") != nullptr; }, 300)) << shape;
    t.seconds(1.5);
    t.look(std::string("rating-") + (shape[0] == 'S' ? "stars" : "yes-no"), e.find(std::string(shape) + "(Clone)"));
  }
}

}  // namespace

TEST(Render, EveryPopupOpensInEveryLanguageWithItsOwnWords) {
  const char* dir = std::getenv("CHILLY_POPUP_SHOTS");
  const std::filesystem::path shots = dir ? dir : "";
  std::vector<std::string> languages;
  {
    Tour english("en", {});
    for (const auto& table : english.engine().strings().tables()) languages.push_back(table.code);
  }
  ASSERT_EQ(languages.size(), 7u);
  for (const auto& language : languages) {
    SCOPED_TRACE(language);
    Tour t(language, shots);
    menuPopups(t);
    workshopPopups(t);
    ratingPrompts(t);
    for (const auto& line : t.runner().log().lines()) EXPECT_EQ(line.level, LogLevel::Info) << language << ": " << line.text;
  }
}
