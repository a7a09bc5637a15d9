// The desktop backend: an SDL2 window (portrait 480 x 720 by default,
// resizable) with a GL renderer; the window is the device: the banner's strip
// across its top and the game view letterboxed to 2:3 below it; and
// the frame loop: events -> engine frame -> present, 60 frames a second (vsync,
// or a timer where vsync does not hold). In the background (see DesktopInput)
// the loop stops running frames and pauses every sound; coming back resumes
// both, and the time away does not count as frame time. A quit event or
// Engine::requestQuit() ends the loop after Engine::notifyQuit(). So does the
// window being taken away (destroyed by another client or by the display
// server); a display connection that is lost tells the engine and exits 0.
//
//   auto window = DesktopWindow::open(options, &log, &error);
//   // build the engine with the device window->deviceWidth() x window->deviceHeight(), then:
//   window->run(engine);
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/backends/desktop/DesktopInput.h"

struct SDL_Window;
struct SDL_Renderer;

namespace cr {

class Engine;
class Log;
class SdlRenderer;

struct DesktopOptions {
  int width = 480, height = 720;  // window size at start
  std::string title = "Chilly Rolls";
  bool vsync = true;
  double frameSeconds = 1.0 / 60.0;    // the frame pace when vsync does not hold
  double maxFrameSeconds = 1.0 / 3.0;  // a longer stall counts as this much time
  long long maxFrames = 0;             // 0: until quit (smoke tests stop early)
  // Runs after each presented frame (screenshots, test probes).
  std::function<void(Engine&, SdlRenderer&)> afterFrame;
};

class DesktopWindow {
 public:
  // Opens the window and its renderer; nullptr with the reason in `error`.
  // `log` hears renderer warnings (none: the engine's log once run() starts).
  static std::unique_ptr<DesktopWindow> open(const DesktopOptions& o, Log* log = nullptr, std::string* error = nullptr);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // The device (the window's drawable pixels) and the letterboxed game view in
  // it (the engine's screen size).
  int deviceWidth() const { return input_.layout().width; }
  int deviceHeight() const { return input_.layout().height; }
  int viewWidth() const { return input_.layout().view.w; }
  int viewHeight() const { return input_.layout().view.h; }
  const std::string& rendererName() const { return rendererName_; }
  const std::string& videoDriver() const { return videoDriver_; }
  SDL_Window* sdlWindow() const { return window_; }

  // Attaches a renderer to the engine and runs frames until quit; returns the
  // number of frames run. The renderer is taken off the engine before returning.
  long long run(Engine& engine);
  bool inBackground() const { return background_; }
  // The window was destroyed from outside (the loop ended for that).
  bool windowGone() const;

 private:
  DesktopWindow() = default;
  void updateSize(Engine* engine);
  void enterBackground(Engine& e);
  void leaveBackground(Engine& e);
  DesktopOptions opts_;
  Log* log_ = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::string rendererName_, videoDriver_;
  DesktopInput input_;
  bool background_ = false;
  bool vsyncOn_ = false;
};

}  // namespace cr
