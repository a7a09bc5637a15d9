/*
 * Runs the buttons that unlock items for a watched video. A press records the button's number and
 * opens the confirmation popup; Yes checks the connection and passes two callbacks to the kept
 * MobAdsNetwork. Success stores the unlock and clears the button and its lock, while failure swaps
 * the popup for the not-available one. The recorded number links these steps, so it has to stay
 * unchanged until the answer arrives.
 */
#include "ads/RewardedVideoScript.h"

#include "ads/AdsNames.h"
#include "ads/MobAdsNetwork.h"
#include "platform/core/Engine.h"
#include "platform/net/Connectivity.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/core/Persistent.h"

namespace cr {

// Gives null for a number outside the list as well as for an empty entry, so callers need a single
// check.
SceneObject* RewardedVideoScript::button(int n) const {
  if (n < 0 || n >= static_cast<int>(videoAdButton.size())) return nullptr;
  return videoAdButton[static_cast<size_t>(n)].get();
}

// A missing preference reads as 1, so offers are on until 0 is stored.
bool RewardedVideoScript::offersOn() { return engine().prefs().getInt(kOffersKey, 1) != 0; }

void RewardedVideoScript::start() {
  // Each start overwrites the reference, so it points to the component that started last.
  engine().state().get<Kept<RewardedVideoScript>>().ref = this;
  prefs::PreferenceStore& store = engine().prefs();
  const bool adsDisabled = store.getInt("DisableAds", 0) != 0;
  // A grown-up turned the video offers off: the locked items keep their lock,
  // and no button offers a video (its "Video" mark goes, a tap does nothing).
  const bool offers = offersOn();
  for (const Ref<SceneObject>& b : videoAdButton) {
    if (!b) continue;
    // The button's own name is the preference key: 1 there is the unlock RewardSuccessful stores,
    // so an unlocked item's button stays hidden in later scenes.
    if (adsDisabled || store.getInt(b->name(), 0) == 1) b->setActive(false);
    else if (!offers) {
      if (SceneObject* mark = b->findChild(names::kVideoMark)) mark->setActive(false);
      if (auto* button = b->getComponent<Button>()) button->interactable = false;
    }
  }
}

void RewardedVideoScript::VideoAdButtonPressed(int videoAdBtnNumber) {
  // Checked again at the press, since the preference is read fresh and may have changed after
  // start().
  if (!offersOn()) return;
  videoBtnNumber = videoAdBtnNumber;
  setActive(videoAdPopUp, true);
}

void RewardedVideoScript::YesPressed() { ShowRewardedAd(); }

void RewardedVideoScript::NoPressed() { setActive(videoAdPopUp, false); }

void RewardedVideoScript::OkButtonPressedForRewardedVideoNotAvailable() {
  setActive(RewardedVideoNotAvailablePopUp, false);
  if (SceneObject* b = button(videoBtnNumber)) b->setActive(true);
}

void RewardedVideoScript::OKButtonPressedForNoInternet() {
  setActive(NoInternetPopUp, false);
  if (SceneObject* b = button(videoBtnNumber)) b->setActive(true);
}

void RewardedVideoScript::ShowRewardedAd() {
  if (!net::isOnline(engine().connectivity().reachability())) {
    setActive(videoAdPopUp, false);
    setActive(NoInternetPopUp, true);
    return;
  }
  // Logged when the request is made, before it is known whether an ad will appear.
  engine().log().log("Rewarded Video Shown");
  // The confirmation popup stays open until the network answers. An answer
  // that comes after this scene has gone is dropped.
  Ref<RewardedVideoScript> self(this);
  if (MobAdsNetwork* ads = keptInstance<MobAdsNetwork>(engine())) {
    ads->ShowRewardedAd(
        [self] {
          if (self) self->RewardSuccessful();
        },
        [self] {
          if (self) self->RewardFailed();
        });
  }
}

// Works from the recorded number: with 3, it stores 1 under the name of videoAdButton[3] and hides
// that button, then builds the lock and second-button names by adding "3" to their prefixes.
void RewardedVideoScript::RewardSuccessful() {
  engine().log().log("Rewarded Video Successfull");
  setActive(videoAdPopUp, false);
  setActive(RewardedVideoNotAvailablePopUp, false);
  prefs::PreferenceStore& store = engine().prefs();
  if (SceneObject* b = button(videoBtnNumber)) {
    // If the write fails the button is still hidden for now, but the next start() finds no stored
    // unlock and leaves it showing.
    if (!store.setInt(b->name(), 1)) engine().log().warning("The unlock of " + b->name() + " could not be stored");
    b->setActive(false);
  }
  // Lookups see active objects only, so the button hidden above is not found.
  const std::string number = std::to_string(videoBtnNumber);
  // One string serves as both preference key and object name; the lock is destroyed only when the
  // stored value is 1 and the object is found active.
  if (store.getInt(names::kLockPrefix + number, 0) == 1) {
    if (SceneObject* lock = engine().find(names::kLockPrefix + number)) engine().destroy(lock);
  }
  // Here the two differ: the key uses kVideoButtonPrefix, the object looked up uses
  // kRewardedButtonPrefix.
  if (store.getInt(names::kVideoButtonPrefix + number, 0) == 1) {
    if (SceneObject* other = engine().find(names::kRewardedButtonPrefix + number)) other->setActive(false);
  }
}

void RewardedVideoScript::RewardFailed() {
  engine().log().log("Rewarded Video Failed");
  setActive(videoAdPopUp, false);
  setActive(RewardedVideoNotAvailablePopUp, true);
}

void RewardedVideoScript::describe(Schema<RewardedVideoScript>& s) {
  s.field("videoAdButton", &RewardedVideoScript::videoAdButton);
  s.field("NoInternetPopUp", &RewardedVideoScript::NoInternetPopUp);
  s.field("RewardedVideoNotAvailablePopUp", &RewardedVideoScript::RewardedVideoNotAvailablePopUp);
  s.field("videoAdPopUp", &RewardedVideoScript::videoAdPopUp);
  // The range is wider than the button list may be; button() does the real bounds check.
  s.field("videoBtnNumber", &RewardedVideoScript::videoBtnNumber, Range::between(0, 1000));
  s.hook("VideoAdButtonPressed", &RewardedVideoScript::VideoAdButtonPressed);
  s.hook("YesPressed", &RewardedVideoScript::YesPressed);
  s.hook("NoPressed", &RewardedVideoScript::NoPressed);
  s.hook("OkButtonPressedForRewardedVideoNotAvailable", &RewardedVideoScript::OkButtonPressedForRewardedVideoNotAvailable);
  s.hook("OKButtonPressedForNoInternet", &RewardedVideoScript::OKButtonPressedForNoInternet);
  s.hook("ShowRewardedAd", &RewardedVideoScript::ShowRewardedAd);
  // This string is spelled differently from the method, and hooks are registered under the string,
  // so correcting it would break scenes that use it.
  s.hook("RewardSuccessfull", &RewardedVideoScript::RewardSuccessful);
  s.hook("RewardFailed", &RewardedVideoScript::RewardFailed);
}

}  // namespace cr
