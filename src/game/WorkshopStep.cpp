#include "game/WorkshopStep.h"

#include "eating/Eating.h"
#include "game/NextAction.h"
#include "game/VisitSteps.h"
#include "machine/MakingMachineCollision.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "process/CupCollision.h"
#include "process/CuttingSpoonCollision.h"
#include "process/ProcessNames.h"
#include "shell/MakingItemsDrag.h"
#include "shell/RollsDrag.h"
#include "shell/SpoonDrag.h"

namespace cr::next {

namespace {

bool isScraper(SceneObject& o) { return !isSpoon(o); }

// A topping's sprite shows on the ice cream.
bool toppingOnIceCream(Engine& e) {
  return findActive(e, [](SceneObject& o) {
           auto* r = o.getComponent<SpriteRenderer>();
           return r && r->sprite && r->sprite->name.starts_with(names::kToppingSpritePrefix);
         }) != nullptr;
}

// The machine: an ingredient and the machine open to take it, or (playable
// only) its on button; the machine open shows the step.
WorkshopStep machineStep(Engine& e, bool shown) {
  Collider* machine = takerCollider<MakingMachineCollision>(e);
  if (shown) return machine ? WorkshopStep{visit::kMachine} : WorkshopStep{};
  if (SceneObject* ingredient = pieceOnOffer<MakingItemsDrag>(e); ingredient && machine)
    return {visit::kMachine, ingredient, machine};
  if (SceneObject* on = machineOnButton(e)) return {visit::kMachine, on};
  return {};
}

}  // namespace

WorkshopStep workshopStep(Engine& e, StepSigns signs, const ButtonReach& reach) {
  const bool shown = signs == StepSigns::Shown;
  auto tap = [&](const std::string& hook, std::optional<int> arg) {
    return reach ? reach(hook, arg) : reachableButton(e, hook, arg);
  };
  if (Eating* eating = e.findObjectOfType<Eating>(); eating && (shown || eating->isActiveAndEnabled()))
    return {visit::kEating};
  if (!buttons(e, "decorationSelectionEventClick").empty()) return {visit::kDecoration};

  SceneObject* roll = pieceOnOffer<RollsDrag>(e);
  Collider* cup = takerCollider<CupCollision>(e);
  if (roll && cup) return {visit::kCup, roll, cup};
  if (shown && (roll || cup)) return {visit::kCup};

  SceneObject* scraper = pieceOnOffer<SpoonDrag>(e, isScraper);
  Collider* cutting = takerCollider<CuttingSpoonCollision>(e);
  if (scraper && cutting && bladeOf(*scraper)) return {visit::kScraping, scraper, cutting};
  if (shown && scraper) return {visit::kScraping};

  if (!shown)
    if (Button* next = tap("nextButtonClickEvent", 1)) return {visit::kTopping, nullptr, nullptr, next};
  if (Button* bar = tap("toppingChangeClickEvent", std::nullopt)) return {visit::kTopping, nullptr, nullptr, bar};
  // The cutting lines show from the topping on: with a topping on the ice
  // cream and the bar gone, the scraper is on its way.
  if (shown && cutting && toppingOnIceCream(e)) return {visit::kScraping};

  if (SceneObject* spoon = pieceOnOffer<SpoonDrag>(e, isSpoon); spoon && (shown || mixtureCentre(e)))
    return {visit::kMixing, spoon};
  return machineStep(e, shown);
}

}  // namespace cr::next
