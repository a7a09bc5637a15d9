// The grown-ups' corner: one panel behind the grown-up check that gathers every
// choice a parent makes, each stored under its own preference key
// (shell/PlaySettings.h) and shown as stored whenever the panel opens.
//
// - GrownUpsCornerLock: the small lock button of a scene (the main menu, the
//   order screen's settings fan). Its Open asks the grown-up check; a pass
//   opens the corner.
// - GrownUpsCorner: made on first need from the resource "GrownUpsCorner" and
//   kept for the run (like the check). Its panel holds `rows`, stacked from
//   `rowTop` down by `rowSpacing` in child order (inactive rows take no
//   place), so a row is added by adding a child. Beside the panel: the
//   plain-words note on the ads, the second question before forgetting the
//   child's progress, the home-screen how-to (web build only) and the calm
//   break picture of the play-time reminder, which only the check leaves.
// - CornerToggle (a button of a row): flips an on/off key ("SoundEffectsOn",
//   "MusicOn", "VoiceOn", "RewardedOffersOn"); `on` / `off` show its state.
// - CornerChoice (one option of a row): stores `value` under its key (the
//   play-time reminder's minutes); `selected` shows that it is the stored one.
//
// Every text of these popups is in the resource's content, none in code.
#pragma once
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/content/Schema.h"

namespace cr {

class GrownUpsCorner : public Component {
 public:
  static constexpr const char* kResource = "GrownUpsCorner";
  static constexpr const char* kCheckSubject = "grown-ups' corner";

  Ref<SceneObject> panel;            // the shade with the panel; active while open
  Ref<SceneObject> rows;             // the panel's rows
  float rowTop = 600;                // canvas units: the first row's y
  float rowSpacing = 180;            // canvas units between rows
  Ref<SceneObject> adsNote;          // the plain-words note on the ads
  Ref<SceneObject> forgetQuestion;   // "really forget?"
  Ref<SceneObject> homeScreenRow;    // shown only where the game is a web page
  Ref<SceneObject> homeScreenHowTo;  // the how-to pictures
  Ref<SceneObject> storageNote;      // shown while the player's progress is not being saved
  Ref<SceneObject> breakPicture;     // the play-time reminder's rest
  Ref<AudioSource> click;
  std::string privacyPolicyURL;  // the studio's privacy page (setting)

  // The corner, made from its resource on first need; nullptr without one.
  static GrownUpsCorner* Make(Engine& e);
  // The break picture, for the play-time reminder (PlaySettings' break shower).
  static void ShowBreakIn(Engine& e);

  void Show();   // opens the panel with every row showing the stored choice
  void Close();  // hook: the done button
  void ShowAdsNote();
  void HideAdsNote();
  void AskForget();
  void ForgetNo();
  void ForgetYes();  // clears every stored key but "CameraSize"; the next start is a first run
  void OpenPrivacyPolicy();
  void ShowHomeScreenHowTo();
  void HideHomeScreenHowTo();
  void ShowBreak();
  void EndBreak();  // hook of the break picture's lock: the check, then play on

  bool open() const;
  bool resting() const;
  // Every toggle and choice shows the stored value.
  void refresh();

  void awake() override;
  void onDestroy() override;
  static void describe(Schema<GrownUpsCorner>& s);

 private:
  void layOut();
  void playClick();
};

class CornerToggle : public Component {
 public:
  std::string key;
  Ref<SceneObject> on;   // shown while the stored value is on
  Ref<SceneObject> off;  // shown while it is off
  void Toggle();
  void show();
  static void describe(Schema<CornerToggle>& s);
};

class CornerChoice : public Component {
 public:
  std::string key;
  int value = 0;
  Ref<SceneObject> selected;  // shown while `value` is the stored one
  void Choose();
  void show();
  static void describe(Schema<CornerChoice>& s);
};

class GrownUpsCornerLock : public Component {
 public:
  void Open();  // hook: the lock button
  static void describe(Schema<GrownUpsCornerLock>& s);
};

}  // namespace cr
