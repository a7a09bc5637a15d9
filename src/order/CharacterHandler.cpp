#include "order/CharacterHandler.h"

#include "order/OrderNames.h"
#include "order/OrderPulse.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace cr {

namespace {


Sequence orderSequence(Ref<CharacterHandler> self, Engine& e) {
  int food = e.random().range(0, 6);
  co_await waitSeconds(CharacterHandler::kOrderDelaySeconds);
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
  if (food >= static_cast<int>(self->foodItems.size()) || !self->foodItems[food]) {
    e.log().error("CharacterHandler on '" + self->object().name() + "': foodItems needs six entries");
    co_return;
  }
  Image* item = self->foodItems[food]->getComponent<Image>();
  SpriteRef sprite = item ? item->sprite : nullptr;
  if (auto* renderer = shown->getComponent<SpriteRenderer>()) renderer->sprite = sprite;
  std::string wanted = CharacterHandler::spriteName(sprite);
  for (auto& ref : self->flavourColorsButtons) {
    SceneObject* button = ref.get();
    if (!button || button->name() != wanted || wanted.empty()) continue;
    if (auto* b = button->getComponent<Button>()) b->setEnabled(true);
    if (auto* image = button->getComponent<Image>()) tween::color(*image, OrderPulse::glow, OrderPulse::seconds).ease(Ease::ThereAndBack).loops(-1);
  }
}
}  // namespace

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
