// The chosen topping on the rolls as well as on the sheet: when a topping is
// tapped, each roll's topping layer (the plate rolls', the one on the
// scraper's and the cup rolls') shows the sprite that goes with the sheet
// topping: entry i of `sheetToppings` picks entry i of `plateToppings` for
// the lying rolls and of `cupToppings` for the standing ones. A sheet sprite
// that is not listed clears the layers. Sits beside the process controller,
// which tells it of every topping tap.
#pragma once
#include <vector>

#include "platform/content/Schema.h"
#include "platform/render/SpriteField.h"

namespace cr {

class RollToppings : public Component {
 public:
  std::vector<SpriteRef> sheetToppings;
  std::vector<SpriteRef> plateToppings;
  std::vector<SpriteRef> cupToppings;
  std::vector<Ref<SceneObject>> plateLayers;  // on the plate rolls and the roll on the scraper
  std::vector<Ref<SceneObject>> cupLayers;    // on the cup rolls

  void apply(const SpriteRef& sheetTopping);
  static void describe(Schema<RollToppings>& s);
};

}  // namespace cr
