// Rules for values whose kind alone does not make them right (see ValueCheck in
// Schema.h), for the fields and hooks of any component:
//
//   s.field("target", &LoadingHandOver::target).checked(checks::sceneOfTheBuild());
//   s.hook("ChangeScene", &SwitchScene::ChangeScene).checked(checks::sceneIndexOfTheBuild());
#pragma once
#include <string>
#include <vector>

#include "platform/content/Schema.h"

namespace cr::checks {

// A string that is one of `names`; `what` names the kind in the message ("sorting layer").
ValueCheck oneOf(std::vector<std::string> names, std::string what);
// The name of a scene of the build order (scenes/build.json); an empty string is no scene and passes.
ValueCheck sceneOfTheBuild();
// A build index: 0 to the number of scenes in the build order, less one.
ValueCheck sceneIndexOfTheBuild();

}  // namespace cr::checks
