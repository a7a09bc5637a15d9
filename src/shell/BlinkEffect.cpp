#include "shell/BlinkEffect.h"

#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"

namespace cr {

void BlinkEffect::start() { startSequence(blink()); }

void BlinkEffect::setAlpha(float a) {
  if (auto* r = object().getComponent<SpriteRenderer>()) r->color = {1, 1, 1, a};
}

Sequence BlinkEffect::blink() {
  setAlpha(0);
  time = engine().random().range(0.0f, 1.0f);
  co_await waitSeconds(time);
  setAlpha(1);
  time = engine().random().range(0.0f, 1.0f);
  co_await waitSeconds(time);
  startSequence(blink());
}

}  // namespace cr
