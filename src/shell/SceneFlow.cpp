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
// the action may change scenes' objects).
float startCovering(const std::function<void()>& extra) {
  if (ScreenFader* f = ScreenFader::instance.get()) f->FadingDirection = 1;
  if (extra) extra();
  ScreenFader* f = ScreenFader::instance.get();
  return f ? f->FadingSpeed : kFadeWaitWithoutFader;
}
}  // namespace

Sequence fadeAndLoadSequence(Engine& engine, std::string target, std::function<void()> extra) {
  float wait = startCovering(extra);
  co_await waitRealSeconds(wait);
  loadingHandOver(engine, target);
}

Sequence fadeOnlySequence(std::function<void()> extra) {
  float wait = startCovering(extra);
  co_await waitRealSeconds(wait);
}

}  // namespace cr
