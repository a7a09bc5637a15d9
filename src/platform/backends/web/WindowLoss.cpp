// The desktop window's loss watch (backends/desktop/WindowLoss.h) in the web build,
// where the app's desktop runner is linked but never run: a page's canvas has no
// display connection to lose, so nothing is ever gone.
#include "platform/backends/desktop/WindowLoss.h"

namespace cr::windowloss {

void watch(SDL_Window*) {}
void settle() {}
void unwatch() {}
void see(const SDL_Event&, SDL_Window*) {}
bool gone() { return false; }
void onConnectionLost(std::function<void()>) {}

}  // namespace cr::windowloss
