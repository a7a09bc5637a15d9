#include "shell/SceneFlow.h"

#include "platform/core/Engine.h"
#include "platform/core/Persistent.h"
#include "shell/ScreenFader.h"
#include "shell/ShellState.h"

namespace cr {

void loadingHandOver(Engine& engine, const std::string& target) {
  engine.state().get<ShellState>().nextLevelToLoad = target;
  engine.loadScene(scenes::kLoadingScene);
}

namespace {
// Steps 1-3 shared by both sequences: start covering, the owner's action, and
// the real-time wait as long as the fader's speed (read after the action, as
// the action may change scenes' objects). `request` is the cover request's
// number on the fader that took it.
float startCovering(Engine& engine, const std::function<void()>& extra, Ref<ScreenFader>& coverer, int& request) {
  if (ScreenFader* f = keptInstance<ScreenFader>(engine)) {
    coverer = f;
    request = f->cover();
  }
  if (extra) extra();
  ScreenFader* f = keptInstance<ScreenFader>(engine);
  return f ? f->FadingSpeed : kFadeWaitWithoutFader;
}
}  // namespace

Sequence fadeAndLoadSequence(Engine& engine, std::string target, std::function<void()> extra) {
  Ref<ScreenFader> coverer;
  int request = 0;
  float wait = startCovering(engine, extra, coverer, request);
  co_await waitRealSeconds(wait);
  loadingHandOver(engine, target);
}

Sequence fadeOnlySequence(Engine& engine, std::function<void()> extra) {
  Ref<ScreenFader> coverer;
  int request = 0;
  float wait = startCovering(engine, extra, coverer, request);
  co_await waitRealSeconds(wait);
  // The scene stays, and what follows (the payment popup, the decoration
  // step) has to be seen: the screen clears again.
  if (ScreenFader* f = coverer.get()) f->uncover(request);
}

}  // namespace cr
