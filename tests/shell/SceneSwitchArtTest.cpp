// The real game drawn offscreen with the mixer's sound device: while the
// loading scene's bar fills, the next scene's art and sounds are decoded on the
// worker pool (the art uploaded too), so the frame that switches to it and the
// ones after decode nothing on the main thread; and the loading scene's own art
// is ready again for the next hand-over.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/backends/headless/HeadlessRunner.h"
#include "platform/audio/Audio.h"
#include "platform/backends/sdl/Offscreen.h"
#include "platform/backends/sdl/SdlMixerAudioDevice.h"
#include "platform/backends/sdl/SdlRenderer.h"
#include "platform/backends/simulated/SimulatedPrimaryAdSdk.h"
#include "platform/backends/simulated/SimulatedSecondAdSdk.h"
#include "platform/content/Settings.h"
#include "platform/render/Assets.h"
#include "shell/LoadingBar.h"
#include "shell/SceneFlow.h"
#include "platform/render/RenderSupport.h"
#include "support/Fixture.h"
#include "shell/ShellState.h"

using namespace cr;

namespace {

class SceneSwitchArt : public crtest::GameTest {
 protected:
  void SetUp() override {
    crtest::GameTest::SetUp();
    HeadlessOptions o;
    o.contentDir = crtest::contentDir();
    o.width = 180;
    o.height = 270;
    loadSettingsFile(o.contentDir / "settings.json", o.settings);
    EngineServices services;
    services.audio = openAudioDevice({}, "dummy");
    // No ad fills: a full-screen card would hold the bar (time scale 0) until a tap.
    adsdk::SimulatedPrimarySettings primary;
    primary.defaults = adsdk::SimulatedPrimaryBehaviour::noFill();
    adsdk::SimulatedSecondSettings second;
    second.defaults = adsdk::SimulatedSecondBehaviour::noFill();
    services.primaryAds = std::make_unique<adsdk::SimulatedPrimaryAdSdk>(primary);
    services.secondAds = std::make_unique<adsdk::SimulatedSecondAdSdk>(second);
    h = std::make_unique<HeadlessRunner>(o, std::move(services), [](ComponentRegistry& r) { registerGameComponents(r); });
    auto r = makeOffscreenRenderer({o.width, o.height, false, &h->log()});
    ASSERT_TRUE(r) << "no offscreen renderer";
    renderer = static_cast<SdlRenderer*>(r.get());
    h->engine().attachRenderer(std::move(r));
  }

  // Hands over from the loading scene to `target` the game's way and steps to
  // the switch; returns the main thread's late art decodes and sound loads from
  // the switch frame through three frames after it.
  std::pair<long long, long long> handOver(const std::string& target) {
    Engine& e = h->engine();
    e.state().get<ShellState>().nextLevelToLoad = target;
    e.loadSceneNow(scenes::kLoadingScene);
    for (int i = 0; i < 60 * 6 && e.activeScene() != target; ++i) {
      long long art = e.assets().decodesOnTheSpot(), sound = e.audio().loadsOnTheSpot();
      bool workLeft = e.preparingAhead();
      h->step();
      if (e.activeScene() == target) {
        EXPECT_FALSE(workLeft) << "the bar's time was enough to prepare everything";
        h->step(3);
        return {e.assets().decodesOnTheSpot() - art, e.audio().loadsOnTheSpot() - sound};
      }
      // Real time for the workers while they have work, as a player's frames give them.
      if (e.preparingAhead()) std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    ADD_FAILURE() << "the loading scene never handed over to " << target;
    return {-1, -1};
  }

  std::unique_ptr<HeadlessRunner> h;
  SdlRenderer* renderer = nullptr;
};

}  // namespace

TEST_F(SceneSwitchArt, TheNextScenesArtIsReadyWhenTheBarHandsOver) {
  for (const char* target : {scenes::kIceCreamMaking, scenes::kLevelSelection, scenes::kMainMenu}) {
    SCOPED_TRACE(target);
    long long uploadsBefore = renderer->uploads();
    auto [art, sound] = handOver(target);
    crtest::pinLoadedLibraries();  // the GL driver's own leaks stay nameable for the leak check
    EXPECT_EQ(art, 0) << "every picture the new scene drew was decoded ahead";
    EXPECT_EQ(sound, 0) << "and every sound it started";
    EXPECT_GT(renderer->uploads(), uploadsBefore);
  }
  // The loading scene was prepared again as it handed over: its pictures are on the GPU.
  for (const char* art : {"ui/loading_background", "ui/loading_fill"})
    EXPECT_TRUE(h->engine().assets().sprite(art)->texture->uploaded) << art;
  for (auto& l : h->log().lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

// The grown-up check can be asked for over any scene and is made on first
// need: its pictures are prepared with each scene and kept while it is shown,
// so its first showing (here in the workshop, where it was decoded on the spot
// for 20-75 ms) decodes nothing on the main thread.
TEST_F(SceneSwitchArt, TheGrownUpCheckIsReadyBeforeItsFirstShowing) {
  Engine& e = h->engine();
  auto [art, sound] = handOver(scenes::kIceCreamMaking);
  EXPECT_EQ(art, 0);
  // Its pictures went up a slice at a time while the scene ran.
  for (int i = 0; i < 60 && e.preparingAhead(); ++i) {
    h->step();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  crtest::pinLoadedLibraries();
  EXPECT_TRUE(e.assets().sprite("ui/popup_grown_up")->texture->uploaded);
  long long late = e.assets().decodesOnTheSpot(), lateSounds = e.audio().loadsOnTheSpot();
  ASSERT_TRUE(e.askGrownUp("https://example.org/", nullptr));
  h->step(3);
  EXPECT_EQ(e.assets().decodesOnTheSpot() - late, 0) << "the check's pictures were ready";
  EXPECT_EQ(e.audio().loadsOnTheSpot() - lateSounds, 0) << "and its sounds";
  for (auto& l : h->log().lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}
