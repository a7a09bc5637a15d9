// The names the workshop scene gives to the objects and sounds the process
// code uses, spelt exactly as the scene spells them. The ones other folders
// share (the drop hint, the tap and scraper sounds) are in shell/ShellNames.h.
#pragma once

#include "shell/ShellNames.h"

namespace cr::names {

inline constexpr char kToppingsSound[] = "Toppings";               // a topping jar tapped
inline constexpr char kDecorationParticles[] = "DecoreParticles";  // the sparkle of a decoration

}  // namespace cr::names
