// One customer of the order screen. Enabled when the customer has walked in;
// its order sequence picks one of the six food items, waits 2 s, shows the
// order box with that food's sprite and enables and pulses the one flavour
// button named like that sprite, so only the ordered flavour can be tapped.
#pragma once
#include <string>
#include <vector>

#include "platform/content/Schema.h"
#include "platform/render/SpriteField.h"

namespace cr {

class CharacterHandler : public Component {
 public:
  std::vector<Ref<SceneObject>> flavourColorsButtons;  // the six flavour buttons, named by flavour
  Ref<SceneObject> characterOrderBox;                  // inactive at first; child 0 shows the order
  std::vector<Ref<SceneObject>> foodItems;             // six UI images, one sprite per flavour
  int number = 0;                                      // not read

  static constexpr float kOrderDelaySeconds = 2.0f;

  // The order sequence, for the caller to run; the argument is ignored.
  Sequence takeOrder(int number);

  // The name a flavour button is matched against: the sprite's file name
  // without its folders ("order/food/Kiwi" -> "Kiwi").
  static std::string spriteName(const SpriteRef& sprite);

  static void describe(Schema<CharacterHandler>& s);
};

}  // namespace cr
