// A button hook that loads a scene by build index at once (no fade, no
// loading scene).
#pragma once
#include "platform/content/Checks.h"
#include "platform/content/Schema.h"

namespace cr {

class SwitchScene : public Component {
 public:
  void ChangeScene(int num);
  static void describe(Schema<SwitchScene>& s) {
    s.hook("ChangeScene", &SwitchScene::ChangeScene).checked(checks::sceneIndexOfTheBuild());
  }
};

}  // namespace cr
