// The main menu's controller. When the scene starts it fits the camera, finds
// the two icon canvases under the persistent icon catalogue (child 0's
// children 0 and 1), writes "ConsentSet", shows the icons and either goes
// straight to the idle menu (privacy confirmed before) or slides the privacy
// popup in (first run); both start the ad manager and ask for the banner.
// Every frame the back key opens the exit popup while that is allowed and the
// privacy popup is not showing. The play button fades out and hands over to
// "LevelSelection" through the loading scene.
#pragma once
#include <vector>

#include "platform/content/Schema.h"

namespace cr {

class MainMenu : public Component {
 public:
  std::vector<Ref<SceneObject>> IconCanvas;  // two canvases, filled at start
  Ref<SceneObject> playButton;               // content only
  Ref<SceneObject> exitPopup;                // carries ExitPopup; inactive at the start
  Ref<SceneObject> privacyPolicyPopup;       // carries PrivacyPolicyController; inactive at the start
  Ref<SceneObject> btnPrivacyPolicy;         // has a button
  Ref<SceneObject> btnPlay;                  // has a button
  bool blExitPopup = true;                   // the back key may open the exit popup

  static constexpr float kCameraAspect = 0.6666667f;
  static constexpr const char* kPrivacyKey = "PrivacyShoneOnce";
  static constexpr const char* kConsentKey = "ConsentSet";

  void start() override;
  void update() override;

  // Button hooks.
  void playButtonClickEvent();
  void btnPrivacyPolicyClicked();
  // Content hook; does nothing.
  void showBannerAd() {}

  static void describe(Schema<MainMenu>& s);
};

// Shared by the menu's popups.
namespace menu {
// Sets the button's `interactable` on the object (nothing when it has none).
void setButtonInteractable(SceneObject* o, bool on);
void setActive(SceneObject* o, bool on);
// Fills `canvases` with icon canvas 0 and 1 of the live icon catalogue.
void fillIconCanvases(Engine& e, std::vector<Ref<SceneObject>>& canvases);
void setIconCanvasesActive(const std::vector<Ref<SceneObject>>& canvases, bool on);
// Starts the ad manager when it is not initialised, then asks for the banner.
void initializeAdsAndShowBanner(Engine& e);
}  // namespace menu

}  // namespace cr
