// The pulse that marks what the child should touch next on the order screen
// (the ordered flavour's button, the banknotes): the colour loops from full to
// this gray and back.
#pragma once
#include "platform/core/Math.h"

namespace cr {

struct OrderPulse {
  static constexpr Color gray{0.5f, 0.5f, 0.5f, 1};
  static constexpr float seconds = 1.0f;
};

}  // namespace cr
