// The names the workshop scene gives to the eating step's sounds the code
// plays, spelt exactly as the scene spells them. The customer's cheer, which
// the order screen plays too, is in shell/ShellNames.h.
#pragma once

#include "shell/ShellNames.h"

namespace cr::names {

inline constexpr char kBiteSound[] = "eating";  // a bite taken

}  // namespace cr::names
