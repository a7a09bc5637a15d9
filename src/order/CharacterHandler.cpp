/*
 * Plays one customer's order as a coroutine: a food is drawn, and after the delay its sprite goes
 * on the order box. The sprite's bare name then serves as the key for both the flavour button to
 * enable and the art to leave out. The match is exact and case-sensitive, so sprite files and
 * button objects must be named alike.
 */
#include "order/CharacterHandler.h"

#include <algorithm>
#include <cctype>

#include "order/OrderNames.h"
#include "order/OrderPulse.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/Assets.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace cr {

namespace {

// The workshop decodes ahead only the ordered flavour's art: the mixtures and
// rolls of the other flavours (a page of ~3 MiB each) are left out of its
// prepare, as the visit never shows them.
void leaveOutOtherFlavours(Engine& e, const CharacterHandler& h, const std::string& wanted) {
  std::vector<std::string> prefixes;
  // A name no button carries, or an empty one, leaves the list empty, so no flavour is left out by
  // mistake. With "Kiwi" wanted, a button "Mango" adds "process/mixture_mango_",
  // "process/roll_mango_" and "process/cup_roll_mango_".
  const bool known = std::any_of(h.flavourColorsButtons.begin(), h.flavourColorsButtons.end(),
                                 [&](const Ref<SceneObject>& b) { return b && b->name() == wanted; });
  if (known && !wanted.empty())
    for (const auto& ref : h.flavourColorsButtons) {
      if (!ref || ref->name() == wanted) continue;
      std::string flavour = ref->name();
      // std::tolower is undefined for negative values, hence the cast to unsigned char first.
      for (char& c : flavour) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (const char* kind : {"process/mixture_", "process/roll_", "process/cup_roll_"})
        prefixes.push_back(kind + flavour + "_");
    }
  e.assets().setLeftOutOfPrepares(std::move(prefixes));
}

// The Ref is taken by value, so it lives in the coroutine across the wait; the engine is held by
// reference and must outlive the sequence.
Sequence orderSequence(Ref<CharacterHandler> self, Engine& e) {
  int food = e.random().range(0, 6);
  co_await waitSeconds(CharacterHandler::kOrderDelaySeconds);
  // The customer may have been destroyed during the wait, so nothing of it is touched before this
  // check.
  if (!self) co_return;
  SceneObject* box = self->characterOrderBox.get();
  if (!box || !box->child(0)) {
    e.log().error("CharacterHandler on '" + self->object().name() + "': characterOrderBox needs a child 0");
    co_return;
  }
  SceneObject* shown = box->child(0);
  box->setActive(true);
  playSound(e, names::kOrderBoxSound);
  e.log().log(shown->name());
  // The box is already open here; a missing entry ends the sequence with no button enabled.
  if (food >= static_cast<int>(self->foodItems.size()) || !self->foodItems[food]) {
    e.log().error("CharacterHandler on '" + self->object().name() + "': foodItems needs six entries");
    co_return;
  }
  Image* item = self->foodItems[food]->getComponent<Image>();
  // Without an Image the sprite is null, its name is empty, and the loop below skips every button.
  SpriteRef sprite = item ? item->sprite : nullptr;
  if (auto* renderer = shown->getComponent<SpriteRenderer>()) renderer->sprite = sprite;
  std::string wanted = CharacterHandler::spriteName(sprite);
  leaveOutOtherFlavours(e, *self, wanted);
  for (auto& ref : self->flavourColorsButtons) {
    SceneObject* button = ref.get();
    if (!button || button->name() != wanted || wanted.empty()) continue;
    if (auto* b = button->getComponent<Button>()) b->setEnabled(true);
    if (auto* image = button->getComponent<Image>())
      tween::color(*image, OrderPulse::glow, OrderPulse::seconds).ease(Ease::ThereAndBack).loops(-1);
  }
}
}  // namespace

// A null sprite gives an empty name, which the order sequence treats as matching no button.
std::string CharacterHandler::spriteName(const SpriteRef& sprite) {
  if (!sprite) return {};
  auto slash = sprite->name.find_last_of('/');
  return slash == std::string::npos ? sprite->name : sprite->name.substr(slash + 1);
}

Sequence CharacterHandler::takeOrder(int) { return orderSequence(this, engine()); }

void CharacterHandler::describe(Schema<CharacterHandler>& s) {
  s.field("flavourColorsButtons", &CharacterHandler::flavourColorsButtons);
  s.field("characterOrderBox", &CharacterHandler::characterOrderBox);
  s.field("foodItems", &CharacterHandler::foodItems);
  s.field("number", &CharacterHandler::number, Range::between(0, 1000));
}

}  // namespace cr
