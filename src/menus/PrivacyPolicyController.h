// The privacy-policy popup of the main menu. Each time it becomes active it
// disables the menu's play and privacy buttons and slides to world x 0 in
// 0.5 s. Its link opens the studio's privacy page (a setting); OK shows the
// icon canvases again, stores "PrivacyShoneOnce" = 1, asks the ad manager for
// the banner (or starts it), plays "click" and slides out to local x -1020.25;
// when the slide ends the buttons work again, the back key is re-armed and the
// popup deactivates.
#pragma once
#include <string>
#include <vector>

#include "platform/content/Schema.h"

namespace cr {

class MainMenu;

class PrivacyPolicyController : public Component {
 public:
  Ref<MainMenu> mainMenu;
  Ref<SceneObject> btnPrivacyPolicy;
  Ref<SceneObject> btnPlay;
  std::vector<Ref<SceneObject>> IconCanvas;  // two canvases, filled when the popup first starts
  std::string privacyPolicyURL;              // the studio's privacy page (setting)

  static constexpr float kSlideSeconds = 0.5f;
  static constexpr float kShownWorldX = 0.0f;
  static constexpr float kHiddenLocalX = -1020.25f;

  void start() override;
  void onEnable() override;

  // Button hooks.
  void openPrivacyPolicy();
  void btnOk();

  static void describe(Schema<PrivacyPolicyController>& s);
};

}  // namespace cr
