#include "platform/input/Input.h"

#include "platform/core/Engine.h"

namespace cr {

Vec2 Input::toScreen(Vec2 pixel) const { return {pixel.x, static_cast<float>(engine_.screenHeight()) - pixel.y}; }

void Input::process() {
  wentDown_ = wentUp_ = backDown_ = false;
  events_ = static_cast<int>(queue_.size());
  auto events = std::move(queue_);
  queue_.clear();
  for (auto& ev : events) {
    switch (ev.kind) {
      case InputEvent::PointerDown:
        wentDown_ = true;
        held_ = true;
        position_ = toScreen(ev.pixel);
        break;
      case InputEvent::PointerMove: position_ = toScreen(ev.pixel); break;
      case InputEvent::PointerUp:
        wentUp_ = true;
        held_ = false;
        position_ = toScreen(ev.pixel);
        break;
      case InputEvent::KeyDown:
        if (ev.key == Key::Back) backDown_ = true;
        break;
    }
  }
}

}  // namespace cr
