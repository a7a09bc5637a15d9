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
//
// DesktopWindowOpening opens it on a thread of its own, so that the GL
// driver's start runs beside the caller's (see below).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/backends/desktop/DesktopInput.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Thread;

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
  bool hidden = false;                 // opened hidden; run() shows it before its first frame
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
  friend class DesktopWindowOpening;
  DesktopWindow() = default;
  // Lets go of the GL context on this thread, so that another one can take it up.
  void releaseContext();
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
  bool shown_ = true;
};

// Opens a window (DesktopWindow::open) on a thread of its own: most of a
// start in a window is the GL driver's (loading Mesa and LLVM, a first GL
// context, the renderer's shaders compiled), which needs nothing of the
// game, so it runs while the caller builds the engine and checks the
// content. take() waits for it and hands the window, its GL context
// included, to the calling thread, which uses it alone from then on (the
// context is current on no thread in between; X11, where SDL makes its
// display connection thread-safe). Without a thread to be had, take() opens
// the window itself. Destroyed without take(), it waits for the opening and
// closes the window on the caller's thread.
//
//   DesktopWindowOpening opening(options);
//   ... build the engine, check the content ...
//   auto window = opening.take(&error);
class DesktopWindowOpening {
 public:
  explicit DesktopWindowOpening(const DesktopOptions& o);
  ~DesktopWindowOpening();
  DesktopWindowOpening(const DesktopWindowOpening&) = delete;
  DesktopWindowOpening& operator=(const DesktopWindowOpening&) = delete;
  // The window, or nullptr with the reason in `error`; once.
  std::unique_ptr<DesktopWindow> take(std::string* error = nullptr);

 private:
  void wait();
  DesktopOptions opts_;
  SDL_Thread* thread_ = nullptr;  // SDL's, which frees what SDL keeps per thread when it ends
  std::unique_ptr<DesktopWindow> window_;
  std::string error_;
  bool opened_ = false;  // open() has run (on the thread or here)
};

}  // namespace cr
