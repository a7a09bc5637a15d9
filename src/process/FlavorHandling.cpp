/*
 * Repaints the ice cream's parts with the sprites of the ordered flavour. The flavour name is read
 * from the order state in awake, start turns it into one of the per-flavour methods, and each of
 * those passes its three sprite lists to paint(). The objects to paint belong to the process
 * controller; this component owns only the sprite lists, and matches the two by index.
 */
#include "process/FlavorHandling.h"

#include "order/OrderState.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "process/IceCreamMakingProcess.h"
#include "process/WorkshopParts.h"

namespace cr {

// The flavour is read once, here; selectFlavor works from this stored name, so a later change in
// the order state is not seen by itself.
void FlavorHandling::awake() { flavor = engine().state().get<OrderState>().flavourSelected; }

void FlavorHandling::start() { selectFlavor(); }

// A name that matches no branch, an empty one included, paints nothing and leaves the authored
// sprites.
void FlavorHandling::selectFlavor() {
  // Exact, case-sensitive names, first match wins.
  if (flavor == "Blueberry") blueberrySelected();
  else if (flavor == "Chocolate") chocolateSelected();
  else if (flavor == "Pineapple") pineappleSelected();
  else if (flavor == "Strawberry") strawberrySelected();
  else if (flavor == "Orange") orangeSelected();
  else if (flavor == "Kiwi") kiwiSelected();
}

// The per-flavour methods can be called directly; they paint without changing `flavor`, so a later
// selectFlavor goes back to the stored one.
void FlavorHandling::blueberrySelected() {
  paint(blueberrymakingFruitMixture, blueberryhorizontalRolls, blueberryverticalRolls);
}
void FlavorHandling::chocolateSelected() {
  paint(chocolatemakingFruitMixture, chocolatehorizontalRolls, chocolateverticalRolls);
}
void FlavorHandling::pineappleSelected() {
  paint(pineapplemakingFruitMixture, pineapplehorizontalRolls, pineappleverticalRolls);
}
void FlavorHandling::strawberrySelected() {
  paint(strawberrymakingFruitMixture, strawberryhorizontalRolls, strawberryverticalRolls);
}
void FlavorHandling::orangeSelected() { paint(orangemakingFruitMixture, orangehorizontalRolls, orangeverticalRolls); }
void FlavorHandling::kiwiSelected() { paint(kiwimakingFruitMixture, kiwihorizontalRolls, kiwiverticalRolls); }

void FlavorHandling::paint(const Sprites& mixture, const Sprites& plateRolls, const Sprites& cupRolls) {
  IceCreamMakingProcess* process = iceCream.get();
  // Without a process controller there are no objects to paint.
  if (!process) return;
  // The process lists bound the loops; a flavour list that is too short leaves
  // the rest authored (the scene is expected to give enough sprites).
  auto paintOne = [](const Ref<SceneObject>& o, const Sprites& list, size_t i) {
    // With three sprites for five objects, objects 3 and 4 keep the sprites they have.
    if (i >= list.size()) return;
    if (SpriteRenderer* r = workshop::spriteOf(o.get())) r->sprite = list[i];
  };
  for (size_t i = 0; i < process->makingFruitMixture.size(); ++i) paintOne(process->makingFruitMixture[i], mixture, i);
  // One index serves both lists, so plate roll j and cup roll j get sprites from the same
  // position. The plate list sets the length: with five plate rolls and three cup rolls, the check
  // below stops cup painting after index 2.
  for (size_t j = 0; j < process->horizontalRolls.size(); ++j) {
    paintOne(process->horizontalRolls[j], plateRolls, j);
    if (j < process->verticalRolls.size()) paintOne(process->verticalRolls[j], cupRolls, j);
  }
  // The roll on the spoon takes the first plate sprite, the same one as horizontal roll 0.
  paintOne(process->rollOnSpoon, plateRolls, 0);
}

// Each flavour takes three list fields and a hook here, plus its own method and a branch in
// selectFlavor; a new flavour needs them all.
void FlavorHandling::describe(Schema<FlavorHandling>& s) {
  s.field("iceCream", &FlavorHandling::iceCream);
  s.field("blueberrymakingFruitMixture", &FlavorHandling::blueberrymakingFruitMixture);
  s.field("blueberryhorizontalRolls", &FlavorHandling::blueberryhorizontalRolls);
  s.field("blueberryverticalRolls", &FlavorHandling::blueberryverticalRolls);
  s.field("chocolatemakingFruitMixture", &FlavorHandling::chocolatemakingFruitMixture);
  s.field("chocolatehorizontalRolls", &FlavorHandling::chocolatehorizontalRolls);
  s.field("chocolateverticalRolls", &FlavorHandling::chocolateverticalRolls);
  s.field("pineapplemakingFruitMixture", &FlavorHandling::pineapplemakingFruitMixture);
  s.field("pineapplehorizontalRolls", &FlavorHandling::pineapplehorizontalRolls);
  s.field("pineappleverticalRolls", &FlavorHandling::pineappleverticalRolls);
  s.field("strawberrymakingFruitMixture", &FlavorHandling::strawberrymakingFruitMixture);
  s.field("strawberryhorizontalRolls", &FlavorHandling::strawberryhorizontalRolls);
  s.field("strawberryverticalRolls", &FlavorHandling::strawberryverticalRolls);
  s.field("orangemakingFruitMixture", &FlavorHandling::orangemakingFruitMixture);
  s.field("orangehorizontalRolls", &FlavorHandling::orangehorizontalRolls);
  s.field("orangeverticalRolls", &FlavorHandling::orangeverticalRolls);
  s.field("kiwimakingFruitMixture", &FlavorHandling::kiwimakingFruitMixture);
  s.field("kiwihorizontalRolls", &FlavorHandling::kiwihorizontalRolls);
  s.field("kiwiverticalRolls", &FlavorHandling::kiwiverticalRolls);
  // The quoted string is the name a hook is registered under, and it need not equal the method's
  // name.
  s.hook("selectFlavor", &FlavorHandling::selectFlavor);
  s.hook("blueberrySelected", &FlavorHandling::blueberrySelected);
  s.hook("chocolateSelected", &FlavorHandling::chocolateSelected);
  s.hook("pineappSelected", &FlavorHandling::pineappleSelected);
  s.hook("strawberrySelected", &FlavorHandling::strawberrySelected);
  s.hook("ornageSelected", &FlavorHandling::orangeSelected);
  s.hook("kiwiSelected", &FlavorHandling::kiwiSelected);
}

}  // namespace cr
