/*
 * Reads and writes the grown-ups' choices through the engine's preference store and turns them
 * into behaviour. setOn() only stores a value; applySound() has to follow for the sounds to
 * change. The reminder compares a start time kept in GameManager with the engine's unscaled clock.
 */
#include "shell/PlaySettings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Persistent.h"
#include "platform/prefs/PreferenceStore.h"
#include "shell/BgSoundController.h"
#include "shell/GameManager.h"

namespace cr::play {

namespace {
BreakShower breakShower = nullptr;
}

bool isOn(Engine& e, const char* key) { return e.prefs().getInt(key, 1) != 0; }

void setOn(Engine& e, const char* key, bool on) { e.prefs().setInt(key, on ? 1 : 0); }

int reminderMinutes(Engine& e) {
  const int m = e.prefs().getInt(kReminderKey, 0);
  // A stored 15 is not among the choices and reads as 0, so breakDue() treats it as off.
  return std::find(std::begin(kReminderChoices), std::end(kReminderChoices), m) != std::end(kReminderChoices) ? m : 0;
}

void setReminderMinutes(Engine& e, int minutes) {
  e.prefs().setInt(kReminderKey, minutes);
  restartPlayClock(e);
}

void applySound(Engine& e, bool restartMusic) {
  const bool effects = isOn(e, kSoundEffectsKey), music = isOn(e, kMusicKey), voice = isOn(e, kVoiceKey);
  BgSoundController* kept = keptInstance<BgSoundController>(e);
  std::string musicName = kept ? kept->object().name() : std::string(BgSoundController::kMusicObject);
  std::vector<std::string> voices = kept ? kept->voiceLines : std::vector<std::string>{};
  if (effects && music && voice) {
    e.audio().setSilencer(nullptr);
  } else {
    // Captures by value, so the silencer keeps the choices and object names of this moment until
    // the next applySound().
    e.audio().setSilencer([=](const std::string& object) {
      if (object == musicName) return !music;
      if (std::find(voices.begin(), voices.end(), object) != voices.end()) return !voice;
      return !effects;
    });
  }
  if (kept) {
    auto* source = kept->object().getComponent<AudioSource>();
    if (restartMusic && music && kept->musicOn && source && !source->isPlaying()) source->play();
  }
}

bool breakDue(Engine& e) {
  const int minutes = reminderMinutes(e);
  // A choice of 10 is due once 600 unscaled seconds have passed; 0 is never due.
  return minutes > 0 && e.time().unscaledTime - e.state().get<GameManager>().playClockFrom >= minutes * 60.0;
}

void restartPlayClock(Engine& e) { e.state().get<GameManager>().playClockFrom = e.time().unscaledTime; }

void setBreakShower(BreakShower show) { breakShower = show; }

bool showBreak(Engine& e) {
  if (!breakShower) return false;
  breakShower(e);
  return true;
}

}  // namespace cr::play
