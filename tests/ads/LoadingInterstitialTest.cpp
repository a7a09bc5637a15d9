// The real main menu and loading scene with the studio settings: half-way
// through the bar the interstitial request reaches the fallback network (no
// primary unit is configured), whose test interstitial holds game time, so the
// bar waits under the ad and goes on once it is closed.
#include <gtest/gtest.h>

#include "ads/AdsTestSupport.h"
#include "ads/FallbackAdsManager.h"
#include "ads/MobAdsNetwork.h"
#include "platform/content/Settings.h"
#include "platform/ui/Image.h"
#include "shell/GameManager.h"
#include "shell/SceneFlow.h"
#include "platform/core/Persistent.h"

using namespace cr;
using namespace adstest;

namespace {
class LoadingInterstitialTest : public shelltest::ShellTest {};
}  // namespace

TEST_F(LoadingInterstitialTest, TheBarWaitsUnderTheFallbackInterstitialAndGoesOnWhenItCloses) {
  AdsRunOptions o;
  loadSettingsFile(crtest::contentDir() / "settings.json", o.settings);
  AdsRun run(crtest::contentDir(), o);
  run.engine().loadSceneNow("MainMenu");
  ASSERT_TRUE(run.until([&] { return run.second->isLoaded("Interstitial_Android"); }));
  EXPECT_EQ(run.second->gameId(), "chillyrolls-android");
  ASSERT_TRUE(keptInstance<MobAdsNetwork>(run.engine())->InterstitialIds.empty());

  // The way on from a finished visit, where the shipped setting allows one.
  run.engine().state().get<GameManager>().iceCreamsFinished = 1;
  run.engine().state().get<GameManager>().leavingVisit = true;
  loadingHandOver(run.engine(), "LevelSelection");
  run.step(1);
  ASSERT_EQ(run.engine().activeScene(), "LoadingScene");
  Image* fill = run.engine().find("BarFill")->getComponent<Image>();
  ASSERT_TRUE(run.untilCard(3 * 60));
  EXPECT_EQ(run.card()->kind, adsdk::CardKind::Interstitial);
  EXPECT_EQ(run.card()->adUnitId, "Interstitial_Android");
  EXPECT_NEAR(fill->fillAmount, 0.5f, 0.02f);

  const float held = fill->fillAmount;
  run.runner->runRealSeconds(6);
  EXPECT_EQ(fill->fillAmount, held) << "the bar waits while the ad holds game time";
  EXPECT_EQ(run.engine().activeScene(), "LoadingScene");
  ASSERT_TRUE(run.closeCard());
  ASSERT_TRUE(run.until([&] { return !run.card(); }, 10));
  EXPECT_EQ(run.engine().time().timeScale, 1.0f);
  const double resumed = run.engine().time().time;
  ASSERT_TRUE(run.until([&] { return run.engine().activeScene() == "LevelSelection"; }, 3 * 60));
  EXPECT_NEAR(run.engine().time().time - resumed, 2.0, 0.1) << "the second half of the bar, after the ad";
}
