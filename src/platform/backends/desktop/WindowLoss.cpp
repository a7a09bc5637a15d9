#include "platform/backends/desktop/WindowLoss.h"
#include "platform/core/SdlLibrary.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#include <dlfcn.h>
#define CHILLY_WATCH_X11 1
#endif

namespace cr::windowloss {

namespace {
std::atomic<bool> g_gone{false};
std::function<void()> g_lost;

#ifdef CHILLY_WATCH_X11
using XErrorHandlerFn = int (*)(Display*, XErrorEvent*);
using XIOErrorHandlerFn = int (*)(Display*);
XErrorHandlerFn g_previous = nullptr;
XIOErrorHandlerFn g_previousIO = nullptr;
bool g_watching = false;
::Window g_xWindow = 0;
Display* g_display = nullptr;

int onXError(Display* d, XErrorEvent* e) {
  // Errors about this window once it is gone end the loop; any other goes where it went before.
  if (g_gone || ((e->error_code == BadWindow || e->error_code == BadDrawable) && e->resourceid == g_xWindow)) {
    g_gone = true;
    return 0;
  }
  return g_previous ? g_previous(d, e) : 0;
}

// Any connection of the process (SDL keeps more than one) ending ends the game.
int onConnectionLost(Display*) {
  if (g_lost) g_lost();
  std::cerr << "the display server closed the window; the game ends\n";
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(0);
  return 0;
}

// SDL loads libX11 itself: the handlers are set through the copy already loaded.
template <class Fn>
Fn x11Function(const char* name) {
  void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!lib) return nullptr;
  auto f = reinterpret_cast<Fn>(dlsym(lib, name));
  dlclose(lib);  // still loaded: SDL holds it
  return f;
}
#endif
}  // namespace

void watch(SDL_Window* window) {
#ifdef CHILLY_WATCH_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !sdlLib().SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  auto setError = x11Function<XErrorHandlerFn (*)(XErrorHandlerFn)>("XSetErrorHandler");
  auto setIO = x11Function<XIOErrorHandlerFn (*)(XIOErrorHandlerFn)>("XSetIOErrorHandler");
  if (!setError || !setIO || g_watching) return;
  g_previous = setError(onXError);
  g_previousIO = setIO(onConnectionLost);
  g_watching = true;
  g_xWindow = info.info.x11.window;
  g_display = info.info.x11.display;
  sdlLib().SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // for the DestroyNotify
#else
  (void)window;
#endif
}

void settle() {
#ifdef CHILLY_WATCH_X11
  // The errors that closing a window already gone brings arrive here, while they still come to this watch.
  if (g_watching && g_display)
    if (auto sync = x11Function<int (*)(Display*, Bool)>("XSync")) sync(g_display, False);
#endif
}

void unwatch() {
#ifdef CHILLY_WATCH_X11
  if (g_watching) {
    if (auto setError = x11Function<XErrorHandlerFn (*)(XErrorHandlerFn)>("XSetErrorHandler")) setError(g_previous);
    if (auto setIO = x11Function<XIOErrorHandlerFn (*)(XIOErrorHandlerFn)>("XSetIOErrorHandler")) setIO(g_previousIO);
  }
  g_watching = false;
  g_xWindow = 0;
  g_display = nullptr;
#endif
  g_gone = false;
}

void see(const SDL_Event& ev, SDL_Window*) {
#ifdef CHILLY_WATCH_X11
  if (ev.type != SDL_SYSWMEVENT || !ev.syswm.msg || ev.syswm.msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& x = ev.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify && g_xWindow != 0 && x.xdestroywindow.window == g_xWindow) g_gone = true;
#else
  (void)ev;
#endif
}

bool gone() { return g_gone; }

void onConnectionLost(std::function<void()> f) { g_lost = std::move(f); }

}  // namespace cr::windowloss
