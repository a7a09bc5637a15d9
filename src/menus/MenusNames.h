// The names the menu scenes give to the sounds the menus' code plays, spelt
// exactly as the scenes spell them: the menus' own "click" is not the
// workshop's "Click" (shell/ShellNames.h).
#pragma once

namespace cr::names {

inline constexpr char kMenuClickSound[] = "click";      // a menu button or popup answer
inline constexpr char kLetsPlaySound[] = "letsplay";    // the play button's voice
inline constexpr char kBreakTimeSound[] = "BreakTime";  // the play-time reminder's voice

}  // namespace cr::names
