// The order carried from the order screen to the workshop and the eating step:
// kept in the engine's state for the run (`e.state().get<OrderState>()`,
// platform/core/StateStore.h), so a new engine starts with none; the order
// screen clears it when it starts and fills it when a flavour is tapped.
#pragma once
#include <string>

namespace cr {

struct OrderState {
  int chosenCustomer = 0;       // index of the customer who ordered
  std::string flavourSelected;  // name of the tapped flavour button
};

}  // namespace cr
