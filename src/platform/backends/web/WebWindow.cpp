/*
 * Connects an SDL canvas, the input and the engine to the browser's animation frames. open()
 * builds the window and its SDL renderer, and start() then takes the engine and registers the
 * frame callback. Each frame() first handles the waiting events, which may resize the device or
 * switch the background state, then advances and draws the engine unless the page is hidden. last_
 * links these steps: it is reset whenever time passes that the game must not see.
 */
#include "platform/backends/web/WebWindow.h"

#include <SDL2/SDL.h>
#include <emscripten.h>

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/backends/sdl/SdlRenderer.h"

namespace cr {

std::unique_ptr<WebWindow> WebWindow::open(const WebOptions& o, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<WebWindow> {
    if (error) *error = why;
    return nullptr;
  };
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // no made-up touches from the mouse
  // Keys go to the page too (browser shortcuts keep working); the canvas is the target.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(std::string("no video: ") + SDL_GetError());
  // From here on a failed step returns through the destructor, which skips the parts not yet
  // created and shuts the SDL subsystems down again.
  std::unique_ptr<WebWindow> w(new WebWindow());
  w->opts_ = o;
  // The page's style sizes the canvas; SDL follows it (and the pixel ratio) when resizable.
  w->window_ =
      SDL_CreateWindow(o.title.c_str(), 0, 0, 480, 720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) return fail(std::string("no WebGL canvas: ") + SDL_GetError());
  // No vsync flag: the browser's animation frame already paces the loop.
  w->sdl_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!w->sdl_) return fail(std::string("no WebGL renderer: ") + SDL_GetError());
  w->updateSize();
  return w;
}

WebWindow::~WebWindow() {
  // The engine's renderer draws through sdl_, so it is detached and the engine destroyed before
  // the SDL objects go.
  if (engine_) engine_->attachRenderer(nullptr);
  engine_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void WebWindow::updateSize() {
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  // If the output size cannot be read, the window size stands in, which makes the page-to-drawable
  // ratio 1.
  if (SDL_GetRendererOutputSize(sdl_, &dw, &dh) != 0) dw = ww, dh = wh;
  input_.setWindow(ww, wh, dw, dh);
  // A 480-wide canvas with 960 drawable pixels gives 2, so viewToPage() turns device x 200 into
  // page x 100. The lower bound of 1 keeps both ratios above zero, as they are used as divisors.
  pageToDrawableX_ = static_cast<float>(std::max(1, dw)) / static_cast<float>(std::max(1, ww));
  pageToDrawableY_ = static_cast<float>(std::max(1, dh)) / static_cast<float>(std::max(1, wh));
  if (engine_) engine_->setDeviceSize(deviceWidth(), deviceHeight());
}

Vec2 WebWindow::viewToPage(Vec2 viewPx) const {
  const Vec2 device = input_.layout().viewToDevice(viewPx);
  return {device.x / pageToDrawableX_, device.y / pageToDrawableY_};
}

// The flag lets several events report the same change while the sound is paused once. The pointer
// is released because the finger's lift may never arrive while the page is hidden.
void WebWindow::enterBackground() {
  if (background_) return;
  background_ = true;
  input_.releasePointer(engine_->input());
  engine_->audio().pauseAll();
}

void WebWindow::leaveBackground() {
  if (!background_) return;
  background_ = false;
  engine_->audio().resumeAll();
  last_ = emscripten_get_now();
}

void WebWindow::start(std::unique_ptr<Engine> engine) {
  engine_ = std::move(engine);
  // Repeated from open(), where there was no engine yet to receive the device size.
  updateSize();
  auto owned = std::make_unique<SdlRenderer>(sdl_, &engine_->log());
  // The engine takes ownership below; this pointer is kept for present() and deviceReset().
  renderer_ = owned.get();
  engine_->attachRenderer(std::move(owned));
  last_ = emscripten_get_now();
  // The first 0 asks for the browser's own animation rate, the second makes the call return
  // instead of never coming back.
  emscripten_set_main_loop_arg(&WebWindow::frameThunk, this, 0, 0);
}

void WebWindow::frameThunk(void* self) { static_cast<WebWindow*>(self)->frame(); }

void WebWindow::frame() {
  if (stopped_) return;
  const double began = emscripten_get_now();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    // A browser tab has no minimised state: the page being hidden is the background.
    // Focus moves (the address bar, another window beside it) do not stop the game.
    if (ev.type == SDL_WINDOWEVENT) {
      if (ev.window.event == SDL_WINDOWEVENT_HIDDEN) {
        enterBackground();
        continue;
      }
      if (ev.window.event == SDL_WINDOWEVENT_SHOWN) {
        leaveBackground();
        continue;
      }
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
          ev.window.event == SDL_WINDOWEVENT_MINIMIZED || ev.window.event == SDL_WINDOWEVENT_RESTORED)
        continue;
    }
    switch (input_.handle(ev, engine_->input())) {
      case DesktopInput::Action::Resized: updateSize(); break;
      case DesktopInput::Action::DeviceReset: renderer_->deviceReset(); break;
      case DesktopInput::Action::Background: enterBackground(); break;
      case DesktopInput::Action::Foreground: leaveBackground(); break;
      case DesktopInput::Action::Quit:  // a page is closed by the browser, not by SDL
      case DesktopInput::Action::None: break;
    }
  }
  if (background_) {
    // Keeps the clock moving while hidden, so the first visible frame does not count the time
    // away.
    last_ = emscripten_get_now();
    return;
  }
  const double now = emscripten_get_now();
  // With the default limit, a 2-second stall advances the game by a third of a second; a clock
  // that steps back gives 0.
  const double dt = std::clamp((now - last_) / 1000.0, 0.0, opts_.maxFrameSeconds);
  last_ = now;
  engine_->frame(dt);
  renderer_->present();
  gameMs_ += emscripten_get_now() - began;
  if (++frames_ == 1 && opts_.onFirstFrame) opts_.onFirstFrame();
  if (engine_->quitRequested()) {
    // Set first so that a frame still arriving does nothing. The engine hears of the quit before
    // the page's callback runs.
    stopped_ = true;
    engine_->notifyQuit();
    emscripten_cancel_main_loop();
    if (opts_.onQuit) opts_.onQuit();
  }
}

}  // namespace cr
