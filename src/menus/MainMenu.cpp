/*
 * Starts the main menu and chooses, by one stored key, between the idle menu and the first-run
 * privacy popup. The helpers in the menu namespace are shared with that popup, which gives back
 * the buttons and the back key by setting blExitPopup once it has slid away. Icon canvases are
 * looked up at start and then switched as a pair.
 */
#include "menus/MainMenu.h"

#include "ads/MobAdsNetwork.h"
#include "menus/ConsentAndPolicy.h"
#include "menus/MenusNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "promo/ServerIconAD.h"
#include "shell/SceneFlow.h"
#include "platform/core/Persistent.h"

namespace cr {

namespace menu {

void setButtonInteractable(SceneObject* o, bool on) {
  if (!o) return;
  if (auto* b = o->getComponent<Button>()) b->interactable = on;
}

void setActive(SceneObject* o, bool on) {
  if (o) o->setActive(on);
}

void fillIconCanvases(Engine& e, std::vector<Ref<SceneObject>>& canvases) {
  // Drops whatever the list held and leaves exactly two slots, so indexes 0 and 1 can be written.
  canvases.assign(2, Ref<SceneObject>());
  for (size_t i = 0; i < 2; ++i) canvases[i] = ServerIconAD::iconCanvas(e, i);
}

void setIconCanvasesActive(const std::vector<Ref<SceneObject>>& canvases, bool on) {
  // Bounded by the list as well as by 2, so a call before the list is filled does nothing.
  for (size_t i = 0; i < 2 && i < canvases.size(); ++i) setActive(canvases[i].get(), on);
}

void initializeAdsAndShowBanner(Engine& e) {
  MobAdsNetwork* ads = keptInstance<MobAdsNetwork>(e);
  if (!ads) return;
  // Initialisation comes before the banner request, and a manager that is already running is not
  // started twice.
  if (!ads->initialized) ads->InitializeAds();
  ads->ShowBanner();
}

}  // namespace menu

void MainMenu::describe(Schema<MainMenu>& s) {
  s.field("IconCanvas", &MainMenu::IconCanvas);
  s.field("playButton", &MainMenu::playButton);
  s.field("exitPopup", &MainMenu::exitPopup);
  s.field("privacyPolicyPopup", &MainMenu::privacyPolicyPopup);
  s.field("btnPrivacyPolicy", &MainMenu::btnPrivacyPolicy);
  s.field("btnPlay", &MainMenu::btnPlay);
  s.field("blExitPopup", &MainMenu::blExitPopup);
  s.hook("playButtonClickEvent", &MainMenu::playButtonClickEvent);
  s.hook("btnPrivacyPolicyClicked", &MainMenu::btnPrivacyPolicyClicked);
  s.hook("showBannerAd", &MainMenu::showBannerAd);
}

void MainMenu::start() {
  Engine& e = engine();
  if (Camera* cam = e.mainCamera()) cam->setAspect(kCameraAspect);
  menu::fillIconCanvases(e, IconCanvas);
  // Kept for old stores' sake; it turns nothing on (ads are never personalised).
  if (!e.prefs().hasKey(kConsentKey) && !e.findObjectOfType<ConsentAndPolicy>()) e.prefs().setInt(kConsentKey, 1);
  menu::setIconCanvasesActive(IconCanvas, true);
  // A missing key reads as 0 and takes the first-run branch; PrivacyPolicyController::btnOk stores
  // the 1.
  if (e.prefs().getInt(kPrivacyKey, 0) == 1) {
    e.log().log("S");
    menu::setActive(privacyPolicyPopup.get(), false);
    menu::setButtonInteractable(btnPrivacyPolicy.get(), true);
    menu::setButtonInteractable(btnPlay.get(), true);
    blExitPopup = true;
    menu::initializeAdsAndShowBanner(e);
  } else {
    menu::initializeAdsAndShowBanner(e);
    menu::setActive(privacyPolicyPopup.get(), true);  // slides in; the icons stay
  }
}

// Two guards hold the back key. blExitPopup is false from a click on the privacy button until the
// popup has slid out. On a first run the flag is still true, so the test of the popup itself does
// the blocking.
void MainMenu::update() {
  if (!blExitPopup || !engine().input().backKeyDown()) return;
  SceneObject* popup = privacyPolicyPopup.get();
  if (popup && popup->activeInHierarchy()) return;
  playSound(engine(), names::kMenuClickSound);
  menu::setActive(exitPopup.get(), true);
}

void MainMenu::btnPrivacyPolicyClicked() {
  menu::setActive(IconCanvas.size() > 0 ? IconCanvas[0].get() : nullptr, false);
  menu::setActive(IconCanvas.size() > 1 ? IconCanvas[1].get() : nullptr, false);
  playSound(engine(), names::kMenuClickSound);
  menu::setActive(privacyPolicyPopup.get(), true);
  // Set back to true by the popup when its closing slide ends.
  blExitPopup = false;
}

void MainMenu::playButtonClickEvent() {
  playSound(engine(), names::kLetsPlaySound);
  // The canvases are read when the sequence runs its step, not now.
  startSequence(fadeAndLoadSequence(engine(), scenes::kLevelSelection, [self = Ref<MainMenu>(this)] {
    if (MainMenu* m = self.get()) menu::setIconCanvasesActive(m->IconCanvas, false);
  }));
}

}  // namespace cr
