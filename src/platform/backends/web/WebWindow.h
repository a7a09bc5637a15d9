// The web backend's window: the page's canvas through SDL2 (WebGL), sized by the
// page to fill the browser window, drawn at the device pixel ratio so art stays
// sharp on a retina tablet; the canvas is the device: the banner's strip across
// its top and the game view letterboxed to 2:3 below it (DeviceLayout.h). Input is
// the desktop's (DesktopInput): every finger goes through it and the first one
// drives the pointer. The frame loop is the browser's: emscripten_set_main_loop
// calls frame() once per animation frame, so nothing blocks the page. A hidden
// page (another tab, the tablet's home screen) holds frames and pauses every
// sound; showing it again resumes both, and the time away is not frame time.
//
//   auto window = WebWindow::open(options, &error);
//   // build the engine with the device window->deviceWidth() x window->deviceHeight(), then:
//   window->start(std::move(engine));  // returns at once; the browser runs the frames
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/backends/desktop/DesktopInput.h"

struct SDL_Window;
struct SDL_Renderer;

namespace cr {

class Engine;
class SdlRenderer;

struct WebOptions {
  std::string title = "Chilly Rolls";
  double maxFrameSeconds = 1.0 / 3.0;  // a longer stall counts as this much time
  // Runs once the engine asked to quit and was told so (the page offers to play again).
  std::function<void()> onQuit;
  // Runs after the first frame is drawn (the page hides its loading bar).
  std::function<void()> onFirstFrame;
};

class WebWindow {
 public:
  static std::unique_ptr<WebWindow> open(const WebOptions& o, std::string* error = nullptr);
  ~WebWindow();
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  int deviceWidth() const { return input_.layout().width; }
  int deviceHeight() const { return input_.layout().height; }
  int viewWidth() const { return input_.layout().view.w; }
  int viewHeight() const { return input_.layout().view.h; }

  // Attaches a renderer to the engine and hands the frames to the browser. The
  // window and the engine live until the page goes.
  void start(std::unique_ptr<Engine> engine);
  long long frames() const { return frames_; }
  // Milliseconds the game itself spent in its frames (events, engine frame, drawing calls).
  double gameMs() const { return gameMs_; }
  Engine* engine() const { return engine_.get(); }
  // A game-view pixel (top-left origin) as a point of the page (CSS pixels from the
  // canvas's top-left), where a touch lands on it.
  Vec2 viewToPage(Vec2 viewPx) const;

 private:
  WebWindow() = default;
  static void frameThunk(void* self);
  void frame();
  void updateSize();
  void enterBackground();
  void leaveBackground();
  WebOptions opts_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Engine> engine_;
  SdlRenderer* renderer_ = nullptr;  // owned by the engine
  DesktopInput input_;
  bool background_ = false;
  bool stopped_ = false;
  double last_ = 0;  // ms, emscripten_get_now()
  float pageToDrawableX_ = 1, pageToDrawableY_ = 1;
  long long frames_ = 0;
  double gameMs_ = 0;
};

}  // namespace cr
