#include "shell/BlinkEffect.h"

#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"

namespace cr {

// A deactivation drops the running sequence; the next activation starts a new one.
void BlinkEffect::onEnable() { startSequence(blink()); }

void BlinkEffect::setAlpha(float a) {
  if (auto* r = object().getComponent<SpriteRenderer>()) r->color = {1, 1, 1, a};
  else if (auto* img = object().getComponent<Image>()) img->color = {1, 1, 1, a};
}

Sequence BlinkEffect::blink() {
  for (;;) {
    setAlpha(0);
    time = engine().random().range(0.0f, 1.0f);
    co_await waitSeconds(time);
    setAlpha(1);
    time = engine().random().range(0.0f, 1.0f);
    co_await waitSeconds(time);
  }
}

}  // namespace cr
