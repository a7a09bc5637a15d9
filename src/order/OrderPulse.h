// The pulse that marks what the child should touch next on the order screen
// (the ordered flavour's button, the banknotes): the colour glows out to this
// warm tint and back within each loop, like the workshop's pieces.
#pragma once
#include "platform/core/Math.h"

namespace cr {

struct OrderPulse {
  static constexpr Color glow{1.0f, 0.9f, 0.62f, 1};
  static constexpr float seconds = 1.0f;
};

}  // namespace cr
