// Repaints the workshop for the ordered flavour: when the scene starts it puts
// that flavour's sprites on the mixture stages, the plate rolls, the cup rolls
// and the roll on the scraper (all objects of the process controller). An
// unknown or empty flavour leaves the authored sprites.
#pragma once
#include <string>
#include <vector>

#include "platform/content/Schema.h"
#include "platform/render/SpriteField.h"

namespace cr {

class IceCreamMakingProcess;

class FlavorHandling : public Component {
 public:
  using Sprites = std::vector<SpriteRef>;

  Ref<IceCreamMakingProcess> iceCream;
  std::string flavor;  // the order screen's choice (the run's OrderState), taken as the component wakes
  Sprites blueberrymakingFruitMixture, blueberryhorizontalRolls, blueberryverticalRolls;
  Sprites chocolatemakingFruitMixture, chocolatehorizontalRolls, chocolateverticalRolls;
  Sprites pineapplemakingFruitMixture, pineapplehorizontalRolls, pineappleverticalRolls;
  Sprites strawberrymakingFruitMixture, strawberryhorizontalRolls, strawberryverticalRolls;
  Sprites orangemakingFruitMixture, orangehorizontalRolls, orangeverticalRolls;
  Sprites kiwimakingFruitMixture, kiwihorizontalRolls, kiwiverticalRolls;

  void awake() override;
  void start() override;

  void selectFlavor();
  void blueberrySelected();
  void chocolateSelected();
  void pineappleSelected();
  void strawberrySelected();
  void orangeSelected();
  void kiwiSelected();

  static void describe(Schema<FlavorHandling>& s);

 private:
  void paint(const Sprites& mixture, const Sprites& plateRolls, const Sprites& cupRolls);
};

}  // namespace cr
