// The names the workshop scene gives to the machine's objects that the code
// tells apart, spelt exactly as the scene spells them (the milk's trailing
// blank included).
#pragma once

namespace cr::names {

inline constexpr char kMilk[] = "Milk ";            // the milk jug: poured from its own point
inline constexpr char kSugar[] = "Sugar";           // the sugar: pours candies, not a liquid
inline constexpr char kSugarSound[] = "Candies";    // the sound of the sugar pouring
inline constexpr char kPouringSound[] = "Pouring";  // the sound of the other ingredients pouring
inline constexpr char kMachineOnSound[] = "Ding";   // the machine switched on

}  // namespace cr::names
