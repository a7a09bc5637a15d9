/*
 * Turns a tapped sheet topping into an index by comparing sprite names, then uses that index for
 * both the plate and the cup layers.
 */
#include "process/RollToppings.h"

#include "platform/render/SpriteRenderer.h"

namespace cr {

namespace {
void paint(const std::vector<Ref<SceneObject>>& layers, const std::vector<SpriteRef>& sprites, size_t i) {
  const SpriteRef* sprite = i < sprites.size() ? &sprites[i] : nullptr;
  for (const auto& layer : layers) {
    if (!layer) continue;
    if (auto* r = layer->getComponent<SpriteRenderer>()) {
      if (sprite) r->sprite = *sprite;
      r->setEnabled(sprite != nullptr);
    }
  }
}
}  // namespace

// No match leaves i at the list's size, say 3 of 3; paint then finds no entry and switches the
// layers off. This needs plateToppings and cupToppings to be no longer than sheetToppings.
void RollToppings::apply(const SpriteRef& sheetTopping) {
  size_t i = 0;
  while (i < sheetToppings.size() && !(sheetTopping && sheetToppings[i] && sheetToppings[i]->name == sheetTopping->name))
    ++i;
  paint(plateLayers, plateToppings, i);
  paint(cupLayers, cupToppings, i);
}

void RollToppings::describe(Schema<RollToppings>& s) {
  s.field("sheetToppings", &RollToppings::sheetToppings);
  s.field("plateToppings", &RollToppings::plateToppings);
  s.field("cupToppings", &RollToppings::cupToppings);
  s.field("plateLayers", &RollToppings::plateLayers);
  s.field("cupLayers", &RollToppings::cupLayers);
}

}  // namespace cr
