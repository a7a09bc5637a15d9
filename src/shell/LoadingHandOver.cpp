/*
 * Passes the content's target to the functions of SceneFlow: one hook calls the hand-over
 * directly, the other starts a sequence on this component that hands over after the fade.
 */
#include "shell/LoadingHandOver.h"

#include "platform/core/Engine.h"
#include "platform/content/Checks.h"
#include "shell/SceneFlow.h"

namespace cr {

void LoadingHandOver::Load() { loadingHandOver(engine(), target); }

void LoadingHandOver::FadeAndLoad() { startSequence(fadeAndLoadSequence(engine(), target)); }

void LoadingHandOver::describe(Schema<LoadingHandOver>& s) {
  s.field("target", &LoadingHandOver::target).checked(checks::sceneOfTheBuild());
  s.hook("Load", &LoadingHandOver::Load);
  s.hook("FadeAndLoad", &LoadingHandOver::FadeAndLoad);
}

}  // namespace cr
