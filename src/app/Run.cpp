#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <iostream>

#include "app/App.h"
#include "app/StringCheck.h"
#include "app/AutoplayRun.h"
#include "app/Trace.h"
#include "platform/backends/desktop/DesktopWindow.h"
#include "platform/backends/headless/HeadlessRunner.h"
#include "platform/backends/sqlite/OpenPreferenceStore.h"
#include "platform/backends/sdl/SdlMixerAudioDevice.h"
#include "platform/content/ContentError.h"
#include "platform/core/PlatformServices.h"
#include "platform/core/StartTimes.h"
#include "platform/render/Assets.h"
#include "shell/SceneFlow.h"

namespace cr::app {

namespace {
// Log lines go to stderr as they are written (the texts exactly, as the game logs them).
void echoLog(Engine& e) {
  e.log().addListener([](const LogLine& l) {
    const char* tag = l.level == LogLevel::Error ? "error: " : l.level == LogLevel::Warning ? "warning: " : "";
    std::cerr << tag << l.text << "\n";
  });
}

// --scene names a scene of the build order (as the scene flow loads them), or the start stops here.
bool knownScene(const Engine& e, const Options& o) {
  const auto& order = e.buildOrder();
  if (o.startScene.empty() || std::find(order.begin(), order.end(), o.startScene) != order.end()) return true;
  std::string names;
  for (auto& n : order) names += (names.empty() ? "" : ", ") + n;
  std::cerr << "chillyrolls: --scene '" << o.startScene << "' is not a scene of the game (" << names << ")\n";
  return false;
}

int runHeadless(const Options& o) {
  if (o.autoplay) return runAutoplay(o, std::cout, std::cerr);
  Trace trace;  // outlives the engine, whose listeners write to it
  if (!o.trace.empty()) {
    std::string why;
    if (!trace.open(o.trace.string(), why)) {
      std::cerr << "chillyrolls: " << why << "\n";
      return 1;
    }
    trace.onFailure([](const std::string& message) { std::cerr << "chillyrolls: " << message << "\n"; });
  }
  auto engine = makeEngine(o, o.sizeGiven ? o.width : 0, o.sizeGiven ? o.height : 0, [&](Engine& e) {
    if (trace.isOpen()) trace.attach(e);
    echoLog(e);
  });
  if (!knownScene(*engine, o)) return 2;
  validateContent(*engine);
  engine->loadSceneNow(o.startScene.empty() ? engine->buildOrder().front() : o.startScene);
  int frames = o.frames ? o.frames : 600;
  for (int i = 0; i < frames && !engine->quitRequested() && trace.failure().empty(); ++i) engine->frame(1.0 / 60.0);
  engine->notifyQuit();
  return trace.failure().empty() ? 0 : 1;
}
// Where a start in the window keeps what it may reuse at the next one (the
// text fit that passed): $XDG_CACHE_HOME/chillyrolls, else ~/.cache/chillyrolls;
// empty (nothing kept) when neither can be made.
std::filesystem::path fitStampFile() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  std::filesystem::path dir = xdg && xdg[0] == '/'     ? std::filesystem::path(xdg) / "chillyrolls"
                              : home && home[0] == '/' ? std::filesystem::path(home) / ".cache" / "chillyrolls"
                                                       : std::filesystem::path();
  std::error_code ec;
  if (dir.empty() || (!std::filesystem::is_directory(dir, ec) && !std::filesystem::create_directories(dir, ec))) return {};
  return dir / "text-fit";
}

int runDesktop(const Options& o) {
  // The window opens on a thread of its own from the start (most of a start
  // is the GL driver's), hidden, while the engine is made, the content checked
  // and the first scene loaded here; it is shown at its first frame, so broken
  // content stops the start before any window appears. Until the window tells
  // its own, the device is the size asked for; the window sets its real size
  // before the first frame.
  prefetchContent(o.contentDir.empty() ? defaultContentDir() : o.contentDir);
  DesktopOptions d;
  d.width = o.width;
  d.height = o.height;
  d.maxFrames = o.frames;
  d.hidden = true;
  // Until the first frame is shown the workers decode its art alone; then the
  // loading scene's, which every hand-over passes through.
  d.afterFrame = [ahead = false](Engine& e, SdlRenderer&) mutable {
    if (!std::exchange(ahead, true)) e.prepareScene(scenes::kLoadingScene);
  };
  DesktopWindowOpening opening(d);
  auto engine = makeEngine(o, std::max(1, o.width), std::max(1, o.height), echoLog);
  // A window will draw it: the first scene's art decodes on the workers from now on, beside the check.
  engine->assets().setDecodeAhead(true);
  starttimes::mark("engine made");
  if (!knownScene(*engine, o)) return 2;
  const auto& order = engine->buildOrder();
  const std::string first = !o.startScene.empty() ? o.startScene : order.empty() ? std::string() : order.front();
  if (!first.empty()) engine->prepareScene(first);
  validateContent(*engine, fitStampFile());  // an empty build order stops here
  starttimes::mark("content checked");
  engine->loadSceneNow(first);
  starttimes::mark("first scene loaded");
  std::string error;
  auto window = opening.take(&error);
  if (!window) {
    std::cerr << "chillyrolls: cannot open the window: " << error << "\n";
    return 1;
  }
  starttimes::mark("window open");
  window->run(*engine);
  starttimes::mark("window loop left");
  // The process ends with this run: its sound device need not be closed.
  if (auto* mixer = dynamic_cast<SdlMixerAudioDevice*>(&engine->audio().device())) mixer->leaveOpenForExit();
  engine.reset();  // the game ends before its window closes, as it always has
  return 0;
}

int checkTexts(Options o) {
  o.headless = true;  // measuring needs no window and no sound
  auto engine = makeEngine(o, 0, 0, echoLog);
  int notFitting = 0;
  std::cout << textFitReport(*engine, notFitting);
  return notFitting ? 3 : 0;
}
}  // namespace

int run(const Options& o) {
  // Nothing is opened or written before the outputs are known to miss the player's store.
  const std::string clash = outputInDataFolder(o, o.dataDir.empty() ? prefs::defaultDataDir() : o.dataDir);
  if (!clash.empty()) {
    std::cerr << "chillyrolls: " << clash << "\n";
    return 2;
  }
  try {
    if (o.checkTexts) return checkTexts(o);
    return o.headless ? runHeadless(o) : runDesktop(o);
  } catch (const ContentError& e) {
    std::cerr << "chillyrolls: " << e.what() << "\n";
    return 3;
  }
}

}  // namespace cr::app
