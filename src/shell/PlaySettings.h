// The grown-ups' choices, each kept in the preference store under its own key
// (ints; an absent key reads as the default), and what the shell does with
// them: which sounds stay silent, the play-time reminder's clock, and the break
// picture the eating step asks for once the reminder is due.
//
// - "SoundEffectsOn", "MusicOn", "VoiceOn": 1 on (default), 0 off. Off is
//   silence: the sounds of that kind start no voice at all (Audio's silencer).
//   The order screen's music button is the child's own switch for the run,
//   below the grown-ups' one: it never writes the key and cannot sound what
//   "MusicOn" = 0 silences. Music is the kept music object's sound, voice the kept music's
//   `voiceLines` (spoken praise and cues), effects every other sound.
// - "PlayTimeReminderMinutes": 0 (off, default), 10, 20 or 30; any other value
//   reads as off. Counted in real seconds from the run's start, or from the end
//   of the last break.
// - "RewardedOffersOn": 1 (default): a child may unlock items by watching a
//   video; 0: locked items stay locked and no offer shows.
//
// The break picture belongs to the grown-ups' corner (menus/), which registers
// the function that shows it.
#pragma once

#include "ads/RewardedVideoScript.h"

namespace cr {

class Engine;

namespace play {

inline constexpr const char* kSoundEffectsKey = "SoundEffectsOn";
inline constexpr const char* kMusicKey = "MusicOn";
inline constexpr const char* kVoiceKey = "VoiceOn";
inline constexpr const char* kReminderKey = "PlayTimeReminderMinutes";
inline constexpr const char* kVideoOffersKey = RewardedVideoScript::kOffersKey;
inline constexpr int kReminderChoices[] = {0, 10, 20, 30};

bool isOn(Engine& e, const char* key);
void setOn(Engine& e, const char* key, bool on);
int reminderMinutes(Engine& e);
void setReminderMinutes(Engine& e, int minutes);

// Applies the three sound choices now: the silencer, and (with `restartMusic`)
// the kept music started again when it is on and not sounding.
void applySound(Engine& e, bool restartMusic = true);

// Whether the play-time reminder is due now.
bool breakDue(Engine& e);
// The play-time clock starts again now (a break ended, or the reminder changed).
void restartPlayClock(Engine& e);

using BreakShower = void (*)(Engine&);
void setBreakShower(BreakShower show);
// Shows the break picture; false when nothing registered can show it.
bool showBreak(Engine& e);

}  // namespace play
}  // namespace cr
