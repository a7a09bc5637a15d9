// The window taken away under the game, on X11. Two ways: another client or the
// display server destroys the window (a DestroyNotify arrives, and the next call
// on it is a BadWindow or BadDrawable error, which Xlib's default handler answers
// by ending the process with exit 1), or the display server drops the connection
// (an I/O error, after which no X call can work). The first ends the frame loop
// as a quit does; the second runs the connection-lost action (the window tells
// the engine it quits, so play time is saved) and exits 0. Elsewhere nothing
// happens. Kept apart from the window because the X11 headers' macros clash
// with ordinary names.
#pragma once
#include <functional>

struct SDL_Window;
union SDL_Event;

namespace cr::windowloss {

// Starts watching `window` (when its video driver is X11).
void watch(SDL_Window* window);
// Takes in the X errors of closing the window (call after destroying it, before
// the video subsystem quits, which puts SDL's own handler back).
void settle();
// Stops, after the window and the video subsystem are gone; forgets a loss.
void unwatch();
// Looks at one event of the loop for the window's destruction.
void see(const SDL_Event& ev, SDL_Window* window);
// Whether the window was destroyed from outside.
bool gone();
// What runs when the connection is lost, just before the process exits 0.
void onConnectionLost(std::function<void()> f);

}  // namespace cr::windowloss
