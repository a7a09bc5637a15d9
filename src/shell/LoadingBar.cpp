/*
 * Runs one visit to the loading scene as a chain of two timed tweens. start() sets the scene up
 * and decides once whether this visit may ask for an interstitial, then starts the first tween;
 * its completion calls firstHalfDone(), whose own tween ends in loadNext(). The target's name
 * comes from ShellState and is looked up twice: at the start to prepare the scene, and again at
 * the end to load it.
 */
#include "shell/LoadingBar.h"

#include <algorithm>

#include "ads/MobAdsNetwork.h"
#include "platform/core/Engine.h"
#include "platform/net/Connectivity.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "shell/GameManager.h"
#include "shell/SceneFlow.h"
#include "shell/ShellState.h"
#include "platform/core/Persistent.h"

namespace cr {

namespace {
void setActive(const Ref<SceneObject>& o, bool on) {
  if (o) o->setActive(on);
}

// The bar's fill tween; without an image the same time still passes, so the
// hand-over happens as it would with a bar.
Tween fillTo(SceneObject& owner, const Ref<SceneObject>& bar, float to, float seconds) {
  Image* img = bar ? bar->getComponent<Image>() : nullptr;
  Tween t = img ? tween::fillAmount(*img, to, seconds) : tween::value(owner, 0, 1, seconds, [](float) {});
  t.ease(Ease::Linear);
  return t;
}
}  // namespace

void LoadingBar::start() {
  if (Camera* cam = engine().mainCamera()) cam->setAspect(kCameraAspect);
  if (MobAdsNetwork* ads = keptInstance<MobAdsNetwork>(engine())) ads->ShowBanner();
  setActive(loading, false);
  setActive(loadingAd, false);
  GameManager& game = engine().state().get<GameManager>();
  engine().log().log("Loading Counter " + std::to_string(game.addcount));
  // Decided before leavingVisit is cleared below, and kept for firstHalfDone(). With
  // BetweenVisits, leavingVisit true and iceCreamsFinished 0 gives false, while 1 gives true;
  // EveryLoading gives true either way.
  interstitialNow_ =
      interstitialAt == InterstitialMoments::EveryLoading || (game.leavingVisit && game.iceCreamsFinished > 0);
  // Cleared so that a later loading counts as leaving a visit only if the flag has been set again.
  game.leavingVisit = false;
  if (net::isOnline(engine().connectivity().reachability())) setActive(loadingAd, true);
  else setActive(loading, true);

  // The bar's four seconds hide the next scene's decoding (while drawing);
  // every hand-over comes back here, so the loading scene's own art is kept
  // ready for the next one.
  const auto& order = engine().buildOrder();
  const std::string& next = engine().state().get<ShellState>().nextLevelToLoad;
  // Mirrors the choice in loadNext(): a name outside the build order ends at build index 0, so
  // that is the scene to prepare.
  if (std::find(order.begin(), order.end(), next) != order.end()) engine().prepareScene(next);
  else if (!order.empty()) engine().prepareScene(order.front());
  engine().prepareScene(scenes::kLoadingScene);

  if (!fillBar || !fillBar->getComponent<Image>())
    engine().log().error("LoadingBar: fillBar has no Image; the bar is not drawn but the scene still loads on time");
  // The callback holds a Ref and tests it, so a tween that outlives the component does nothing.
  Ref<LoadingBar> self(this);
  fillTo(object(), fillBar, 0.5f, kHalfSeconds).onComplete([self] {
    if (self) self->firstHalfDone();
  });
}

void LoadingBar::firstHalfDone() {
  // Without a kept ads manager the request is skipped and the second half runs all the same.
  if (MobAdsNetwork* ads = keptInstance<MobAdsNetwork>(engine()); ads && interstitialNow_) ads->ShowInterstitial();
  Ref<LoadingBar> self(this);
  fillTo(object(), fillBar, 1.0f, kHalfSeconds).onComplete([self] {
    if (self) self->loadNext();
  });
}

void LoadingBar::loadNext() {
  const auto& order = engine().buildOrder();
  const std::string next = engine().state().get<ShellState>().nextLevelToLoad;
  if (std::find(order.begin(), order.end(), next) == order.end()) {
    engine().log().error("LoadingBar: next level to load '" + next +
                         "' is not a scene in the build order; loading build index 0 instead");
    engine().loadScene(0);
    return;
  }
  engine().loadScene(next);
}

void LoadingBar::describe(Schema<LoadingBar>& s) {
  s.field("fillBar", &LoadingBar::fillBar);
  s.field("loadingAd", &LoadingBar::loadingAd);
  s.field("loading", &LoadingBar::loading);
  s.field("movingObjectOnBar", &LoadingBar::movingObjectOnBar);
  s.field("fillingLimit", &LoadingBar::fillingLimit, Range::nonNegative(1000));
  s.field("movingObjectEndingPosition", &LoadingBar::movingObjectEndingPosition, Range::coordinate());
  s.field("interstitialAt", &LoadingBar::interstitialAt);
}

}  // namespace cr
