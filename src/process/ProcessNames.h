// The names the workshop scene gives to the objects and sounds the process
// code uses, spelt exactly as the scene spells them. The ones other folders
// share (the drop hint, the tap and scraper sounds) are in shell/ShellNames.h.
#pragma once

#include "shell/ShellNames.h"

namespace cr::names {

inline constexpr char kToppingsSound[] = "Toppings";                      // a topping jar tapped
inline constexpr char kDecorationParticles[] = "DecoreParticles";         // the sparkle of a decoration
inline constexpr char kTaskJingle[] = "task";                             // after a praise's voice
inline constexpr char kPraiseVoicePrefix[] = "A";                         // the praise's voices, "A1" .. "A13"
inline constexpr char kPraiseBurstPrefix[] = "hit";                       // the praise's particles, "hit1" .. "hit4"
inline constexpr char kToppingSpritePrefix[] = "process/sheet_topping_";  // a topping's sprites on the ice cream

}  // namespace cr::names
