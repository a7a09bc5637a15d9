// Entry point of the web build. The page turns the few options its address may carry
// into the command line (name=value as --name value, a bare name as --name; see
// web/loader.js, which refuses the rest). Without autoplay, monkey or frames the game plays
// on the page's canvas, its frames run by the browser (main returns at once and the
// game lives on); with them it runs headless as on the desktop, printing to the
// console. trace=console writes the trace to the console, one line per trace line;
// screenshots=DIR keeps the autoplay's screenshots in the page's memory (/screenshots/DIR).
// Player data lives in the browser's storage (an in-memory store where it has none).
#include <SDL2/SDL.h>
#include <emscripten.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/backends/web/WebPreferenceStore.h"
#include "platform/backends/web/WebWindow.h"
#include "platform/content/ContentError.h"
#include "platform/adsdk/PrimaryAdSdk.h"
#include "platform/adsdk/SecondAdSdk.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/lang/Strings.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"

namespace {

// The page is told how the game is doing: Module.chillyStatus(kind, text).
void tellPage(const char* kind, const std::string& text) {
  EM_ASM(
      {
        if (Module.chillyStatus) Module.chillyStatus(UTF8ToString($0), UTF8ToString($1));
      },
      kind, text.c_str());
}

// data-dir is a folder inside the browser's storage: a relative name without "..".
bool webDataDir(const std::filesystem::path& given, std::filesystem::path& out, std::string& error) {
  std::filesystem::path rel = given.empty() ? std::filesystem::path("chillyrolls") : given.lexically_normal();
  if (rel.is_absolute() || rel.empty() || *rel.begin() == ".." || rel == ".") {
    error =
        "data-dir names a folder inside the browser's storage (a relative name without ..), got '" + given.string() + "'";
    return false;
  }
  out = std::filesystem::path(cr::prefs::kWebPersistentRoot) / rel;
  return true;
}

cr::WebWindow* gWindow = nullptr;  // the page's game, for the probes below

// An active object by its exact name, then the names of children under it ("Popup/OkButton").
cr::SceneObject* activeAt(cr::Engine& e, const std::string& path) {
  const size_t slash = path.find('/');
  cr::SceneObject* o = e.find(path.substr(0, slash));
  for (size_t at = slash; o && at != std::string::npos;) {
    const size_t next = path.find('/', at + 1);
    o = o->findChild(path.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
    if (o && !o->activeInHierarchy()) o = nullptr;
    at = next;
  }
  return o;
}

}  // namespace

extern "C" {
// The page has added a language's voice clips under content/audio/<code>/: the game's
// voice lines play from them from now on.
EMSCRIPTEN_KEEPALIVE void chilly_voices_added() {
  if (cr::Engine* e = gWindow ? gWindow->engine() : nullptr) e->audio().voiceFilesAdded();
}

// Probes for the browser tests (tests/web), called from the page: they read the game,
// never change it.
// The scene being played ("" before the game starts).
EMSCRIPTEN_KEEPALIVE const char* chilly_probe_scene() {
  static std::string scene;
  scene = gWindow && gWindow->engine() ? gWindow->engine()->activeScene() : "";
  return scene.c_str();
}
// Where an active object shows on the page (CSS pixels in `xy`); 0 when none. `path` is
// an object's exact name, then the names of children under it ("Popup/OkButton").
EMSCRIPTEN_KEEPALIVE int chilly_probe_locate(const char* path, float* xy) {
  cr::Engine* e = gWindow ? gWindow->engine() : nullptr;
  if (!e || !e->mainCamera()) return 0;
  cr::SceneObject* o = activeAt(*e, path);
  if (!o) return 0;
  cr::Vec3 s = e->mainCamera()->worldToScreen(o->position());
  cr::Vec2 page = gWindow->viewToPage({s.x, static_cast<float>(e->screenHeight()) - s.y});
  xy[0] = page.x;
  xy[1] = page.y;
  return 1;
}
// The language the game shows ("" before the game starts).
EMSCRIPTEN_KEEPALIVE const char* chilly_probe_language() {
  static std::string code;
  code = gWindow && gWindow->engine() ? gWindow->engine()->strings().language() : "";
  return code.c_str();
}
// The words an active object (a path as for chilly_probe_locate) and the active objects
// under it show, one text a line, in scene order ("" when it is not there).
EMSCRIPTEN_KEEPALIVE const char* chilly_probe_texts(const char* path) {
  static std::string out;
  out.clear();
  cr::Engine* e = gWindow ? gWindow->engine() : nullptr;
  std::vector<cr::SceneObject*> todo;
  if (cr::SceneObject* o = e ? activeAt(*e, path) : nullptr) todo.push_back(o);
  while (!todo.empty()) {
    cr::SceneObject* o = todo.back();
    todo.pop_back();
    for (const cr::Text* t : o->getComponents<cr::Text>())
      if (t->enabled() && !t->text.empty()) out += t->text + "\n";
    for (auto c = o->children().rbegin(); c != o->children().rend(); ++c)
      if ((*c)->activeSelf()) todo.push_back(c->get());
  }
  return out.c_str();
}
// Where the close button of a full-screen ad card shows on the page (CSS pixels in `xy`); 0: no card.
EMSCRIPTEN_KEEPALIVE int chilly_probe_ad_close(float* xy) {
  cr::Engine* e = gWindow ? gWindow->engine() : nullptr;
  if (!e) return 0;
  auto card = e->primaryAds().overlay().card;
  if (!card) card = e->secondAds().overlay().card;
  if (!card) return 0;
  const auto& r = card->closeButton;
  const cr::DeviceLayout& d = e->device();
  cr::Vec2 page = gWindow->viewToPage(d.deviceToView(d.devicePixel({r.x + r.width / 2, r.y + r.height / 2})));
  xy[0] = page.x;
  xy[1] = page.y;
  return 1;
}
// Where the game saw the pointer last (CSS pixels in `xy`); 0 before the game runs.
EMSCRIPTEN_KEEPALIVE int chilly_probe_pointer(float* xy) {
  cr::Engine* e = gWindow ? gWindow->engine() : nullptr;
  if (!e) return 0;
  const cr::Vec2 s = e->input().pointerPosition();
  cr::Vec2 page = gWindow->viewToPage({s.x, static_cast<float>(e->screenHeight()) - s.y});
  xy[0] = page.x;
  xy[1] = page.y;
  return 1;
}
// Milliseconds the game spent in its frames so far, and the frames run (in `out`).
EMSCRIPTEN_KEEPALIVE double chilly_probe_game_ms(double* frames) {
  *frames = gWindow ? static_cast<double>(gWindow->frames()) : 0;
  return gWindow ? gWindow->gameMs() : 0;
}
// Whether every write of the player's data has reached the browser's storage.
EMSCRIPTEN_KEEPALIVE int chilly_probe_saved() { return cr::prefs::WebPreferenceStore::flushedAll() ? 1 : 0; }
// Whether the player's progress is kept between visits (0: the game plays without saving).
EMSCRIPTEN_KEEPALIVE int chilly_probe_keeps_progress() {
  cr::Engine* e = gWindow ? gWindow->engine() : nullptr;
  return e && e->prefs().isPersistent() ? 1 : 0;
}
}

namespace {

int runHeadless(const cr::app::Options& o) {
  int code = cr::app::run(o);
  // Player data kept with data-dir reaches the browser's storage.
  EM_ASM({ Module.chillyPersist.flush(); });
  tellPage("exit", std::to_string(code));
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The headless options imply headless here: the page has no separate switch for it.
  bool headless = false, wantsHeadless = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--headless") headless = true;
    if (a == "--autoplay" || a == "--monkey" || a == "--frames" || a == "--trace") wantsHeadless = true;
    if (a == "--trace" && i + 1 < args.size() && args[i + 1] == "console") args[i + 1] = "/dev/trace";
  }
  if (wantsHeadless && !headless) args.insert(args.begin(), "--headless");

  std::string error;
  auto opts = cr::app::parseOptions(args, error);
  if (!opts) {
    std::cerr << "chillyrolls: " << error << "\n" << cr::app::usage();
    tellPage("error", error);
    return 2;
  }
  if (opts->help) {
    std::cout << cr::app::usage();
    return 0;
  }
  if (!opts->screenshots.empty()) {
    const std::string dir = opts->screenshots.string();
    if (dir.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") != std::string::npos) {
      error = "screenshots names a folder in the page's memory (letters, digits, - and _), got '" + dir + "'";
      std::cerr << "chillyrolls: " << error << "\n";
      tellPage("error", error);
      return 2;
    }
    // Screenshots are drawn with the page's WebGL and kept in the page's memory, where
    // chillyrolls.files(DIR) in the page reads them back.
    opts->screenshots = std::filesystem::path("/screenshots") / opts->screenshots.relative_path();
    SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (!webDataDir(opts->dataDir, opts->dataDir, error)) {
    std::cerr << "chillyrolls: " << error << "\n";
    tellPage("error", error);
    return 2;
  }
  if (opts->headless) return runHeadless(*opts);

  cr::WebOptions w;
  w.onQuit = [] { tellPage("quit", ""); };
  w.onFirstFrame = [] { tellPage("first-frame", ""); };
  auto window = cr::WebWindow::open(w, &error);
  if (!window) {
    std::cerr << "chillyrolls: " << error << "\n";
    tellPage("error", error);
    return 1;
  }
  try {
    auto engine = cr::app::makeEngine(*opts, window->deviceWidth(), window->deviceHeight(), [](cr::Engine& e) {
      // Warnings and errors to the console's warnings and errors; the game's info lines
      // stay out of a family's console (trace=console prints them all).
      e.log().addListener([](const cr::LogLine& l) {
        if (l.level != cr::LogLevel::Info)
          std::cerr << (l.level == cr::LogLevel::Error ? "error: " : "warning: ") << l.text << "\n";
      });
      // The page fetches a language's voice clips when it is chosen ("" is English, which
      // the bundle holds); chilly_voices_added says when they are there.
      e.audio().onVoiceLanguage([](const std::string& code) {
        EM_ASM(
            {
              if (Module.chillyVoices) Module.chillyVoices(UTF8ToString($0));
            },
            code.c_str());
      });
    });
    cr::app::validateContent(*engine);
    engine->loadSceneNow(opts->startScene.empty() ? engine->buildOrder().front() : opts->startScene);
    window->start(std::move(engine));
  } catch (const cr::ContentError& e) {
    std::cerr << "chillyrolls: " << e.what() << "\n";
    tellPage("error", e.what());
    return 3;
  }
  // The browser runs the frames from here on; the window and the game stay for the page's life.
  gWindow = window.release();
  return 0;
}
