// Which step of the visit the workshop (the making scene) shows, told apart by
// what is on offer, the latest step first: eating, decoration, cup, scraping,
// topping, mixing, machine. Each step's signs are read once; the two readings
// differ only in how many of them must show:
//
// - Playable: the step whose action can be played now, all it needs there (a
//   piece on offer and the object that takes it, or a button a tap reaches),
//   with what was found. The helping hand's action is made from it.
// - Shown: the step the screen stands at, one sign enough (a roll on offer or
//   the cup open; the scraper on offer, or the cutting lines with a topping on
//   the ice cream once the topping bar is gone; the spoon on offer; the
//   machine open). For a finger that joins a game under way.
//
// Nothing is found while the workshop is between two steps (pieces moving in
// or out). Nothing here changes the scene.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace cr {

class Button;
class Collider;
class Engine;
class SceneObject;

namespace next {

enum class StepSigns { Playable, Shown };

// The button of `hook` (bound with this int argument, when given) a tap
// reaches now, or nullptr.
using ButtonReach = std::function<Button*(const std::string& hook, std::optional<int> arg)>;

struct WorkshopStep {
  const char* step = nullptr;    // one of visit::kSteps (game/VisitSteps.h); nullptr: none
  SceneObject* piece = nullptr;  // Playable: the piece to drag (the machine's on button when that is the tap)
  Collider* taker = nullptr;     // Playable: the collider that takes the piece
  Button* button = nullptr;      // Playable, topping: the button to tap
};

// `reach` tells which buttons a tap reaches; by default reachableButton (game/NextAction.h).
WorkshopStep workshopStep(Engine& e, StepSigns signs, const ButtonReach& reach = {});

}  // namespace next
}  // namespace cr
