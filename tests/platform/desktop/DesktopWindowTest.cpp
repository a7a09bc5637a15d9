// The desktop window on a virtual X display: it opens portrait with a GL
// renderer, draws the scene into its letterboxed view, follows a resize, holds
// frames and sound in the background, and ends on a quit event after telling
// the engine. Skips only when no X server can be started here.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/audio/Audio.h"
#include "platform/backends/desktop/DesktopWindow.h"
#include "platform/backends/local/LocalServices.h"
#include "platform/core/Engine.h"
#include "platform/backends/sdl/SdlRenderer.h"
#include "platform/render/RenderSupport.h"

extern char** environ;

using namespace crtest;

namespace {

// An Xvfb server on a display number it picks itself (-displayfd), ended by pid.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) {
      why_ = "no pipe";
      return;
    }
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args{"Xvfb", "-displayfd", fd, "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    int rc = posix_spawnp(&pid_, "Xvfb", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
      pid_ = 0;
      why_ = "Xvfb is not installed (package xvfb)";
      close(fds[0]);
      return;
    }
    // Xvfb writes the display number once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
      char ch;
      if (read(fds[0], &ch, 1) != 1 || ch == '\n') break;
      number += ch;
    }
    close(fds[0]);
    if (number.empty()) {
      why_ = "Xvfb started but gave no display within 10 s";
      return;
    }
    display_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  bool up() const { return !display_.empty(); }
  const std::string& display() const { return display_; }
  const std::string& why() const { return why_; }

 private:
  pid_t pid_ = 0;
  std::string display_, why_;
};

class CountingAudio : public cr::SilentAudioDevice {
 public:
  int pauses = 0, resumes = 0;
  void pauseAll() override { ++pauses; }
  void resumeAll() override { ++resumes; }
};

void push(Uint32 type, Uint8 windowEvent = 0) {
  SDL_Event e{};
  e.type = type;
  e.window.event = windowEvent;
  SDL_PushEvent(&e);
}

}  // namespace

TEST(DesktopWindow, OpensDrawsResizesPausesAndQuitsOnAVirtualDisplay) {
  VirtualDisplay x;
  if (!x.up()) GTEST_SKIP() << "no display server could be started: " << x.why();
  setenv("DISPLAY", x.display().c_str(), 1);
  long long frame = 0;
  Rgba centre, corner, strip, bar;
  int viewAfterResize = 0;
  double timeBeforeAway = 0, timeAfterAway = -1;
  std::thread comeBack;
  std::unique_ptr<cr::DesktopWindow> window;
  cr::DesktopOptions opts;
  opts.maxFrames = 300;  // a safety stop; the quit event below ends the run
  opts.afterFrame = [&](cr::Engine& e, cr::SdlRenderer& r) {
    ++frame;
    pinLoadedLibraries();
    if (frame == 3) {
      // The frame the window shows: the view in its place below the banner's strip.
      cr::Texture px;
      ASSERT_TRUE(r.readFrame(px));
      ASSERT_EQ(px.width, 480);
      ASSERT_EQ(px.height, 720);
      auto at = [&](int column, int row) {
        const uint8_t* p = px.rgba.data() + (static_cast<size_t>(row) * px.width + column) * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
      };
      const cr::PixelRect v = e.device().view;
      centre = at(v.x + v.w / 2, v.y + v.h / 2);
      corner = at(v.x + 5, v.y + 5);
      strip = at(240, e.device().bannerStrip.h / 2);
      bar = at(v.x / 2, 400);
      SDL_SetWindowSize(window->sdlWindow(), 800, 600);
    }
    if (frame == 8) viewAfterResize = e.screenWidth();
    if (frame == 10) {
      timeBeforeAway = e.time().unscaledTime;
      push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
      comeBack = std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
      });
    }
    if (frame == 11) timeAfterAway = e.time().unscaledTime;
    if (frame == 20) push(SDL_QUIT);
  };
  cr::Log log;
  std::string error;
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
  window = cr::DesktopWindow::open(opts, &log, &error);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  ASSERT_TRUE(window) << error;
  EXPECT_EQ(window->videoDriver(), "x11");
  EXPECT_TRUE(window->rendererName() == "opengl" || window->rendererName() == "opengles2") << window->rendererName();
  EXPECT_EQ(window->deviceWidth(), 480);
  EXPECT_EQ(window->deviceHeight(), 720);
  EXPECT_EQ(window->viewWidth(), 435) << "the 2:3 view beside the banner's 68-pixel strip";
  EXPECT_EQ(window->viewHeight(), 652);

  TempContent c;
  solidArt(c, "red", 10, 10, {255, 0, 0});
  c.write("art/sprites.json", R"({"red": {"ppu": 10}})");
  c.write("scenes/S.json", scene::file({scene::camera(), scene::sprite("Dot", "red", 0, 0)}));
  cr::EngineConfig cfg;
  cfg.contentDir = c.dir();
  cfg.deviceWidth = window->deviceWidth();
  cfg.deviceHeight = window->deviceHeight();
  cr::EngineServices services;
  auto audio = std::make_unique<CountingAudio>();
  CountingAudio* sound = audio.get();
  services.audio = std::move(audio);
  cr::Engine engine(cfg, cr::withLocalDefaults(std::move(services)));
  engine.loadSceneNow("S");
  int quits = 0;
  engine.addQuitListener([&] { ++quits; });
  long long ran = window->run(engine);
  if (comeBack.joinable()) comeBack.join();

  EXPECT_TRUE(centre.near({255, 0, 0})) << "the sprite at the view's centre: " << centre;
  EXPECT_TRUE(corner.near({51, 51, 204})) << "the camera's background: " << corner;
  EXPECT_TRUE(strip.near({0, 0, 0})) << "the strip, kept while no banner shows: " << strip;
  EXPECT_TRUE(bar.near({0, 0, 0})) << "a bar beside the view: " << bar;
  EXPECT_EQ(viewAfterResize, 343) << "800 x 600 letterboxes to a 343 x 515 view below an 85-pixel strip";
  EXPECT_EQ(engine.screenHeight(), 515);
  EXPECT_EQ(sound->pauses, 1);
  EXPECT_EQ(sound->resumes, 1);
  EXPECT_LT(timeAfterAway - timeBeforeAway, 0.1) << "the time away is not frame time";
  EXPECT_EQ(ran, 20) << "the quit event ends the loop";
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(engine.renderer(), nullptr) << "the window takes its renderer back";
}

// The window taken away under the game ends it as a quit does: the engine hears
// the quit (play time is saved there) and the process exits 0. Another client
// destroying the window (xdotool windowclose) and the display server dropping
// the game's connection (windowkill) both; each run in a child process, since
// a lost connection ends the process.
TEST(DesktopWindow, AWindowTakenAwayEndsTheGameAsAQuitDoes) {
  VirtualDisplay x;
  if (!x.up()) GTEST_SKIP() << "no display server could be started: " << x.why();
  if (system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  for (const char* how : {"windowclose", "windowkill"}) {
    SCOPED_TRACE(how);
    TempContent c;
    c.write("scenes/S.json", scene::file({scene::camera()}));
    const std::string marker = (c.dir() / "quit-heard").string();
    int ids[2];
    ASSERT_EQ(pipe(ids), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(ids[0]);
      alarm(60);
      setenv("DISPLAY", x.display().c_str(), 1);
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
      cr::DesktopOptions opts;
      opts.maxFrames = 3000;  // a safety stop, far past the loss
      auto window = cr::DesktopWindow::open(opts);
      if (!window) _exit(10);
      const std::string id = "open\n";
      cr::EngineConfig cfg;
      cfg.contentDir = c.dir();
      cr::Engine engine(cfg, cr::withLocalDefaults({}));
      engine.loadSceneNow("S");
      engine.addQuitListener([&] { std::ofstream(marker) << "quit"; });
      if (write(ids[1], id.data(), id.size()) != static_cast<ssize_t>(id.size())) _exit(13);
      long long frames = window->run(engine);
      const bool gone = window->windowGone();
      window.reset();  // closing a window that is gone must not end the process either
      _exit(gone && frames < 3000 ? 0 : 12);
    }
    close(ids[1]);
    std::string id;
    char ch;
    while (read(ids[0], &ch, 1) == 1 && ch != '\n') id += ch;
    close(ids[0]);
    ASSERT_EQ(id, "open") << "the child opened no window";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // frames are running
    // The only window on this display.
    id.clear();
    if (FILE* p = popen(("DISPLAY=" + x.display() + " xdotool search --name 'Chilly Rolls'").c_str(), "r")) {
      char line[64] = {};
      if (fgets(line, sizeof line, p)) id = line;
      pclose(p);
    }
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    ASSERT_FALSE(id.empty()) << "xdotool found no window";
    std::string command = "DISPLAY=" + x.display() + " xdotool " + how + " " + id;
    EXPECT_EQ(system(command.c_str()), 0) << command;
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream heard(marker);
    std::string text;
    heard >> text;
    EXPECT_EQ(text, "quit") << "the engine heard the quit";
  }
}

// Opened on a thread of its own, the window stays hidden while the caller
// works, is shown at its first frame and draws from the thread that took it
// (its GL context handed over); an opening nobody takes closes its window.
TEST(DesktopWindow, OpenedOnAThreadOfItsOwnItIsShownAtItsFirstFrameAndDrawsFromTheTaker) {
  VirtualDisplay x;
  if (!x.up()) GTEST_SKIP() << "no display server could be started: " << x.why();
  setenv("DISPLAY", x.display().c_str(), 1);
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
  { cr::DesktopWindowOpening unused(cr::DesktopOptions{}); }

  TempContent c;
  solidArt(c, "red", 10, 10, {255, 0, 0});
  c.write("art/sprites.json", R"({"red": {"ppu": 10}})");
  c.write("scenes/S.json", scene::file({scene::camera(), scene::sprite("Dot", "red", 0, 0)}));
  cr::DesktopOptions opts;
  opts.hidden = true;
  opts.maxFrames = 3;
  Uint32 flagsAtFirstFrame = 0;
  Rgba centre;
  int frames = 0;
  std::unique_ptr<cr::DesktopWindow> window;
  opts.afterFrame = [&](cr::Engine& e, cr::SdlRenderer& r) {
    pinLoadedLibraries();
    if (++frames > 1) return;
    flagsAtFirstFrame = SDL_GetWindowFlags(window->sdlWindow());
    cr::Texture px;
    ASSERT_TRUE(r.readFrame(px));
    const cr::PixelRect v = e.device().view;
    const uint8_t* p = px.rgba.data() + (static_cast<size_t>(v.y + v.h / 2) * px.width + v.x + v.w / 2) * 4;
    centre = Rgba{p[0], p[1], p[2], p[3]};
  };
  cr::DesktopWindowOpening opening(opts);
  cr::EngineConfig cfg;
  cfg.contentDir = c.dir();
  cr::Engine engine(cfg, cr::withLocalDefaults({}));
  engine.loadSceneNow("S");
  std::string error;
  window = opening.take(&error);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  ASSERT_TRUE(window) << error;
  EXPECT_EQ(opening.take(), nullptr) << "taken once";
  EXPECT_TRUE(SDL_GetWindowFlags(window->sdlWindow()) & SDL_WINDOW_HIDDEN) << "hidden until its first frame";
  EXPECT_EQ(window->run(engine), 3);
  EXPECT_FALSE(flagsAtFirstFrame & SDL_WINDOW_HIDDEN) << "shown for its first frame";
  EXPECT_TRUE(centre.near({255, 0, 0})) << "drawn from this thread: " << centre;
}
