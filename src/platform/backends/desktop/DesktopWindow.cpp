#include "platform/backends/desktop/DesktopWindow.h"

#include <SDL2/SDL.h>
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <fstream>
#include <set>
#include <string>
#endif

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/StartTimes.h"
#include "platform/input/Input.h"
#include "platform/backends/desktop/WindowLoss.h"
#include "platform/backends/sdl/SdlRenderer.h"
#include "platform/core/SdlLibrary.h"

namespace cr {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Keeps the GL driver the renderer brought in (Mesa's swrast_dri.so, any other
// *_dri.so, libgallium) mapped to the end of the process. Mesa unloads it when
// the display closes and leaves a few blocks of its own allocated (about 240
// bytes); once unloaded, the leak checker cannot name the library, so its
// suppression (main.cpp) cannot match and every windowed sanitizer run ends in
// a leak report that is not the game's. Sanitizer builds only.
void keepGlDriverMapped() {
  std::ifstream maps("/proc/self/maps");
  std::set<std::string> drivers;
  for (std::string line; std::getline(maps, line);) {
    const auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    if (path.find("_dri.so") != std::string::npos || path.find("libgallium") != std::string::npos) drivers.insert(path);
  }
  for (const auto& path : drivers) dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#endif

// SDL_CreateRenderer takes a driver's index, not its name; -1 here means this SDL build has no
// such driver.
int renderDriverIndex(const char* name) {
  for (int i = 0; i < sdlLib().SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    if (sdlLib().SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::strcmp(info.name, name) == 0) return i;
  }
  return -1;
}
}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::open(const DesktopOptions& o, Log* log, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<DesktopWindow> {
    if (error) *error = why;
    return nullptr;
  };
  std::string why;
  if (!sdlApi(&why)) return fail("no video: " + why);
  {
    std::lock_guard<std::mutex> setup(sdlSetupLock());  // the sound device may be opening on another thread
    sdlLib().SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    sdlLib().SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // no made-up touches from the mouse
    if (sdlLib().SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
      return fail(std::string("no video: ") + sdlLib().SDL_GetError());
  }
  std::unique_ptr<DesktopWindow> w(new DesktopWindow());
  w->opts_ = o;
  w->log_ = log;
  w->shown_ = !o.hidden;
  if (const char* d = sdlLib().SDL_GetCurrentVideoDriver()) w->videoDriver_ = d;
  w->window_ = sdlLib().SDL_CreateWindow(
      o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, o.width), std::max(1, o.height),
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (o.hidden ? SDL_WINDOW_HIDDEN : 0));
  if (!w->window_) {
    std::string reason = std::string("no window: ") + sdlLib().SDL_GetError();
    std::lock_guard<std::mutex> setup(sdlSetupLock());
    sdlLib().SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return fail(reason);
  }
  sdlLib().SDL_SetWindowMinimumSize(w->window_, 160, 240);
  Uint32 flags = SDL_RENDERER_TARGETTEXTURE | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  for (const char* name : {"opengl", "opengles2"}) {
    int idx = renderDriverIndex(name);
    if (idx >= 0 && (w->sdl_ = sdlLib().SDL_CreateRenderer(w->window_, idx, flags | SDL_RENDERER_ACCELERATED))) break;
  }
  if (!w->sdl_) {
    // Any renderer rather than none; sprite masks need a GL one.
    w->sdl_ = sdlLib().SDL_CreateRenderer(w->window_, -1, flags);
    if (w->sdl_ && log) log->warning("no GL renderer: drawing without sprite masks");
  }
  if (!w->sdl_) return fail(std::string("no renderer: ") + sdlLib().SDL_GetError());  // the destructor closes the window
#if defined(__SANITIZE_ADDRESS__)
  keepGlDriverMapped();
#endif
  SDL_RendererInfo info{};
  if (sdlLib().SDL_GetRendererInfo(w->sdl_, &info) == 0) {
    w->rendererName_ = info.name ? info.name : "";
    w->vsyncOn_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  }
  w->updateSize(nullptr);
  windowloss::watch(w->window_);
  return w;
}

DesktopWindow::~DesktopWindow() {
  if (sdl_) sdlLib().SDL_DestroyRenderer(sdl_);
  if (window_) sdlLib().SDL_DestroyWindow(window_);
  windowloss::settle();
  {
    std::lock_guard<std::mutex> setup(sdlSetupLock());
    sdlLib().SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  windowloss::unwatch();
}

void DesktopWindow::releaseContext() {
  // SDL's GL renderers make their context current again on the thread that next draws.
  if (sdlLib().SDL_GL_GetCurrentContext()) sdlLib().SDL_GL_MakeCurrent(window_, nullptr);
}

DesktopWindowOpening::DesktopWindowOpening(const DesktopOptions& o) : opts_(o) {
  if (!sdlApi()) return;  // take() says why
  auto open = [](void* self) {
    auto* me = static_cast<DesktopWindowOpening*>(self);
    me->window_ = DesktopWindow::open(me->opts_, nullptr, &me->error_);
    if (me->window_) me->window_->releaseContext();
    return 0;
  };
  // Without a thread to be had, take() opens the window on its caller's thread.
  thread_ = sdlLib().SDL_CreateThread(open, "window", this);
}

DesktopWindowOpening::~DesktopWindowOpening() { wait(); }

void DesktopWindowOpening::wait() {
  if (thread_) {
    sdlLib().SDL_WaitThread(thread_, nullptr);
    thread_ = nullptr;
    opened_ = true;
  }
}

std::unique_ptr<DesktopWindow> DesktopWindowOpening::take(std::string* error) {
  wait();
  if (!opened_) {
    window_ = DesktopWindow::open(opts_, nullptr, &error_);
    opened_ = true;
  }
  if (!window_ && error) *error = error_;
  return std::move(window_);
}

// The flag is one for the whole process and unwatch() clears it, so ask before the window object
// is destroyed.
bool DesktopWindow::windowGone() const { return windowloss::gone(); }

void DesktopWindow::updateSize(Engine* engine) {
  int ww = 1, wh = 1, dw = 1, dh = 1;
  sdlLib().SDL_GetWindowSize(window_, &ww, &wh);
  // If the renderer cannot tell its size, the window's own is used, which makes the input scale 1.
  if (sdlLib().SDL_GetRendererOutputSize(sdl_, &dw, &dh) != 0) dw = ww, dh = wh;
  input_.setWindow(ww, wh, dw, dh);
  if (engine) engine->setDeviceSize(deviceWidth(), deviceHeight());
}

void DesktopWindow::enterBackground(Engine& e) {
  // Minimising can report both a minimise and a lost focus; the flag lets only the first one act.
  if (background_) return;
  background_ = true;
  input_.releasePointer(e.input());
  e.audio().pauseAll();
}

void DesktopWindow::leaveBackground(Engine& e) {
  if (!background_) return;
  background_ = false;
  e.audio().resumeAll();
}

long long DesktopWindow::run(Engine& engine) {
  if (!shown_) {
    sdlLib().SDL_ShowWindow(window_);
    shown_ = true;
  }
  updateSize(&engine);
  auto owned = std::make_unique<SdlRenderer>(sdl_, log_ ? log_ : &engine.log());
  SdlRenderer* renderer = owned.get();
  engine.attachRenderer(std::move(owned));
  const double freq = static_cast<double>(sdlLib().SDL_GetPerformanceFrequency());
  Uint64 last = sdlLib().SDL_GetPerformanceCounter();
  long long frames = 0;
  bool quit = false;
  // A lost display connection leaves no way back to this loop: the engine is told there.
  windowloss::onConnectionLost([&engine] { engine.notifyQuit(); });
  while (!quit) {
    SDL_Event ev;
    while (sdlLib().SDL_PollEvent(&ev)) {
      windowloss::see(ev, window_);
      switch (input_.handle(ev, engine.input())) {
        case DesktopInput::Action::Quit: quit = true; break;
        case DesktopInput::Action::Background: enterBackground(engine); break;
        case DesktopInput::Action::Foreground: leaveBackground(engine); break;
        case DesktopInput::Action::Resized: updateSize(&engine); break;
        case DesktopInput::Action::DeviceReset: renderer->deviceReset(); break;
        case DesktopInput::Action::None: break;
      }
    }
    if (windowloss::gone()) {
      engine.log().warning("the window was closed from outside the game; the game ends");
      break;
    }
    if (quit) break;
    if (background_) {
      // Held: no frames, no game or real time passing for the game.
      sdlLib().SDL_WaitEventTimeout(nullptr, 100);
      last = sdlLib().SDL_GetPerformanceCounter();
      continue;
    }
    Uint64 now = sdlLib().SDL_GetPerformanceCounter();
    double dt = std::clamp(static_cast<double>(now - last) / freq, 0.0, opts_.maxFrameSeconds);
    last = now;
    engine.frame(dt);
    if (frames == 0) starttimes::mark("first frame run");
    renderer->present();
    if (frames == 0) starttimes::mark("first frame presented");
    ++frames;
    if (opts_.afterFrame) opts_.afterFrame(engine, *renderer);
    if (engine.quitRequested() || (opts_.maxFrames > 0 && frames >= opts_.maxFrames)) break;
    // Pace the loop where vsync does not (virtual displays, vsync refused).
    double spent = static_cast<double>(sdlLib().SDL_GetPerformanceCounter() - now) / freq;
    if (!vsyncOn_ || spent < opts_.frameSeconds * 0.5) {
      double wait = opts_.frameSeconds - spent;
      if (wait > 0.001) sdlLib().SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
  }
  engine.notifyQuit();
  windowloss::onConnectionLost({});
  engine.attachRenderer(nullptr);
  return frames;
}

}  // namespace cr
