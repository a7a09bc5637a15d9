// The names the order scene gives to the objects and sounds the order code
// uses, spelt exactly as the scene spells them. The ones other folders share
// (the drop hint, the tap sound, the thank-you voice) are in shell/ShellNames.h.
#pragma once

#include "shell/ShellNames.h"

namespace cr::names {

inline constexpr char kOrderBoxSound[] = "Tin";                // the order box appears
inline constexpr char kCashRegisterSound[] = "cash register";  // the price paid
inline constexpr char kShine[] = "shine";                      // the sparkle over the chosen flavour

}  // namespace cr::names
