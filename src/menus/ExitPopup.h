// The main menu's exit popup, opened by the back key. Each time it becomes
// active it disables the menu's play and privacy buttons and slides to world
// x 0 in 0.5 s. Yes plays "click" and quits the application; no plays "click"
// and slides out to local x 1026, then the buttons work again and the popup
// deactivates.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class ExitPopup : public Component {
 public:
  Ref<SceneObject> btnPrivacyPolicy;
  Ref<SceneObject> btnPlay;

  static constexpr float kSlideSeconds = 0.5f;
  static constexpr float kShownWorldX = 0.0f;
  static constexpr float kHiddenLocalX = 1026.0f;

  void onEnable() override;

  // Button hooks.
  void btnYesClicked();
  void btnNoClicked();

  static void describe(Schema<ExitPopup>& s);
};

}  // namespace cr
