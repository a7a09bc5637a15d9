#include "shell/SceneFlow.h"

#include "platform/core/Engine.h"
#include "shell/LoadingBar.h"
#include "shell/ScreenFader.h"

namespace cr {

void loadingHandOver(Engine& engine, const std::string& target) {
  LoadingBar::nextLevelToLoad = target;
  engine.loadScene(scenes::kLoadingScene);
}

namespace {
// Steps 1-3 shared by both sequences: start covering, the owner's action, and
// the real-time wait as long as the fader's speed (read after the action, as
// the action may change scenes' objects). `request` is the cover request's
// number on the fader that took it.
float startCovering(const std::function<void()>& extra, Ref<ScreenFader>& coverer, int& request) {
  if (ScreenFader* f = ScreenFader::instance.get()) {
    coverer = f;
    request = f->cover();
  }
  if (extra) extra();
  ScreenFader* f = ScreenFader::instance.get();
  return f ? f->FadingSpeed : kFadeWaitWithoutFader;
}
}  // namespace

Sequence fadeAndLoadSequence(Engine& engine, std::string target, std::function<void()> extra) {
  Ref<ScreenFader> coverer;
  int request = 0;
  float wait = startCovering(extra, coverer, request);
  co_await waitRealSeconds(wait);
  loadingHandOver(engine, target);
}

Sequence fadeOnlySequence(std::function<void()> extra) {
  Ref<ScreenFader> coverer;
  int request = 0;
  float wait = startCovering(extra, coverer, request);
  co_await waitRealSeconds(wait);
  // The scene stays, and what follows (the payment popup, the decoration
  // step) has to be seen: the screen clears again.
  if (ScreenFader* f = coverer.get()) f->uncover(request);
}

}  // namespace cr
