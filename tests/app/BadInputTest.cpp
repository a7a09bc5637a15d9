// The game started on bad input, as `chillyrolls` starts: a copy of content/
// with one thing broken, or a bad command line. Each run goes in a child
// process with a time limit, so a crash, an abort or a hang is an outcome the
// test sees (a signal), not the end of the test run. Nothing may crash, hang
// or exit 0 without a word: a broken start-up file stops the start with exit 3
// and a message naming it; a bad command line exits 2; a broken sound is one
// warning and the game plays on.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Autoplay.h"
#include "app/Options.h"
#include "platform/prefs/TempDir.h"
#include "support/Fixture.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;    // exit code, or -1 when a signal ended the child
  int signal = 0;   // the signal (SIGALRM: the time limit, a hang)
  std::string out;  // stdout and stderr together
};

// Runs the game as main() does, in a child process limited to `seconds`, with
// `env` set in the child.
Outcome runGame(const std::vector<std::string>& args, int seconds = 90,
                const std::vector<std::pair<const char*, const char*>>& env = {}) {
  char pattern[] = "/tmp/chilly-badinput-XXXXXX";
  int fd = mkstemp(pattern);
  EXPECT_GE(fd, 0);
  std::cout.flush();
  std::cerr.flush();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fd, 1);
    dup2(fd, 2);
    alarm(static_cast<unsigned>(seconds));
    for (auto& [name, value] : env) setenv(name, value, 1);
    int code = 2;
    try {
      std::string error;
      auto o = cr::app::parseOptions(args, error);
      if (!o) std::cerr << "chillyrolls: " << error << "\n";
      else code = cr::app::run(*o);
    } catch (const std::exception& e) {
      // What main() would not catch ends the process as an uncaught exception does.
      std::cerr << "uncaught exception: " << e.what() << "\n";
      code = 134;
    }
    std::cout.flush();
    std::cerr.flush();
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Outcome r;
  if (WIFEXITED(status)) r.code = WEXITSTATUS(status);
  else r.signal = WTERMSIG(status);
  std::ifstream in(pattern);
  std::stringstream s;
  s << in.rdbuf();
  r.out = s.str();
  close(fd);
  unlink(pattern);
  return r;
}

// A copy of the game's content: the text files copied, art and audio linked
// folder by folder, so one file can be broken without touching the others.
class ContentCopy {
 public:
  ContentCopy() {
    for (const char* top : {"scenes", "resources", "animations", "strings"})
      fs::copy(crtest::contentDir() / top, dir() / top, fs::copy_options::recursive);
    fs::copy_file(crtest::contentDir() / "settings.json", dir() / "settings.json");
    for (const char* top : {"art", "audio"}) {
      fs::create_directories(dir() / top);
      for (auto& e : fs::directory_iterator(crtest::contentDir() / top))
        fs::create_symlink(e.path(), dir() / top / e.path().filename());
    }
  }
  fs::path dir() const { return tmp_.dir(); }
  fs::path operator/(const std::string& rel) const { return dir() / rel; }
  // Makes `rel` (a linked folder under art/ or audio/) a real folder of links, so one of its files can change.
  void unfold(const std::string& rel) const {
    fs::path link = dir() / rel, target = fs::read_symlink(link);
    fs::remove(link);
    fs::create_directories(link);
    for (auto& e : fs::directory_iterator(target)) fs::create_symlink(e.path(), link / e.path().filename());
  }
  // Replaces the first `from` in a text file with `to`.
  void edit(const std::string& rel, const std::string& from, const std::string& to) const {
    std::ifstream in(dir() / rel);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << rel << " has no " << from;
    text.replace(at, from.size(), to);
    std::ofstream(dir() / rel, std::ios::trunc) << text;
  }
  void replace(const std::string& rel, const std::string& text) const {
    fs::remove(dir() / rel);
    std::ofstream(dir() / rel) << text;
  }
  void link(const std::string& rel, const fs::path& target) const {
    fs::remove(dir() / rel);
    fs::create_symlink(target, dir() / rel);
  }

 private:
  crtest::TempContent tmp_;
};

std::string nested(int levels) {
  std::string s;
  for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
  for (int i = 0; i < levels; ++i) s += "]}";
  return s;
}

}  // namespace

TEST(BadInput, BrokenContentStopsTheStartWithAMessageNamingIt) {
  struct Case {
    const char* name;
    std::function<void(const ContentCopy&)> damage;
    std::vector<std::string> extra;  // more arguments
    int code;
    const char* expect;
  } cases[] = {
      // Resources are read at start-up, not when play first reaches them.
      {"settings asset with a number for a name",
       [](const ContentCopy& c) { c.replace("resources/RateGameSettingsData.json", R"({"objects":[{"name":5}]})"); },
       {},
       3,
       "RateGameSettingsData.json, field 'name': every object needs a name"},
      {"sprinkle radius the physics cannot hold",
       [](const ContentCopy& c) { c.edit("resources/sprinkles.json", R"("radius": 0.2)", R"("radius": 1e20)"); },
       {},
       3,
       "sprinkles.json: object 'Bears1', component 'CircleCollider2D', field 'radius'"},
      {"camera of size 0",
       [](const ContentCopy& c) {
         c.edit("scenes/LevelSelection.json", R"("orthographicSize": 7.68)", R"("orthographicSize": 0)");
       },
       {},
       3,
       "LevelSelection.json: object 'Main Camera', component 'Camera', field 'orthographicSize'"},
      {"animation with an endless frame rate",
       [](const ContentCopy& c) { c.edit("animations/SpoonStir.json", R"("fps": 10)", R"("fps": 1e40)"); },
       {},
       3,
       "SpoonStir.json: state 'Stir'.fps: expected a number from 0.1 to 1000"},
      // Files that are not files, or too large to be content.
      {"scene that is /dev/zero",
       [](const ContentCopy& c) { c.link("scenes/MainMenu.json", "/dev/zero"); },
       {},
       3,
       "MainMenu.json: cannot read the file: not a regular file (a device)"},
      {"scene that is a pipe",
       [](const ContentCopy& c) {
         fs::remove(c / "scenes/LoadingScene.json");
         ASSERT_EQ(mkfifo((c / "scenes/LoadingScene.json").c_str(), 0600), 0);
       },
       {},
       3,
       "LoadingScene.json: cannot read the file: not a regular file (a pipe)"},
      {"scene of 5 MiB",
       [](const ContentCopy& c) { c.edit("scenes/MainMenu.json", "{", "{" + std::string(5u << 20, ' ')); },
       {},
       3,
       "MainMenu.json: cannot read the file: the file is 52"},
      {"scene that is a symlink loop",
       [](const ContentCopy& c) { c.link("scenes/MainMenu.json", "MainMenu.json"); },
       {},
       3,
       "MainMenu.json: cannot read the file: Too many levels of symbolic links"},
      {"settings that are /dev/zero",
       [](const ContentCopy&) {},
       {"--settings", "/dev/zero"},
       3,
       "/dev/zero: cannot read the file: not a regular file (a device)"},
      {"art that is a symlink loop",
       [](const ContentCopy& c) {
         c.unfold("art/menu");
         c.link("art/menu/background.png", c / "art/menu/background.png");
       },
       {},
       3,
       "field 'sprite': sprite 'menu/background' could not be read"},
      {"art in another format claiming 100000x100000 pixels",
       [](const ContentCopy& c) {
         c.unfold("art/menu");
         std::string bmp = {'B', 'M', 58, 0,      0,      0, 0, 0,      0,      0, 54, 0, 0, 0,  40,
                            0,   0,   0,  '\xa0', '\x86', 1, 0, '\xa0', '\x86', 1, 0,  1, 0, 24, 0};
         c.replace("art/menu/background.png", bmp + std::string(28, '\0'));
       },
       {},
       3,
       "not a PNG or JPEG image"},
      // Nesting beyond what any scene needs.
      {"objects nested 30,000 deep",
       [](const ContentCopy& c) { c.replace("scenes/MainMenu.json", R"({"objects": [)" + nested(30000) + "]}"); },
       {},
       3,
       "MainMenu.json: lists and objects nest deeper than 256 levels"},
      {"objects nested 65 deep",
       [](const ContentCopy& c) { c.replace("scenes/MainMenu.json", R"({"objects": [)" + nested(65) + "]}"); },
       {},
       3,
       "objects nest deeper than 64 levels"},
      // Settings that name nothing.
      {"misspelt component type in the settings file",
       [](const ContentCopy& c) {
         c.edit("settings.json", "\"MobAdsNetwork.PackageName\"", "\"MobAdsNetwrk.PackageName\"");
       },
       {},
       3,
       "unknown component type 'MobAdsNetwrk' in setting 'MobAdsNetwrk.PackageName'"},
      {"--set of a type that does not exist",
       [](const ContentCopy&) {},
       {"--set", "NoSuch.field=1"},
       3,
       "unknown component type 'NoSuch' in setting 'NoSuch.field'"},
      {"--set of a field the type does not have",
       [](const ContentCopy&) {},
       {"--set", "ServerIconAD.fetchUrl=x"},
       3,
       "unknown field in setting 'ServerIconAD.fetchUrl'"},
      {"--set of a number out of its field's range",
       [](const ContentCopy&) {},
       {"--set", "ServerIconAD.waitTime=-1"},
       3,
       "field 'waitTime': expected a whole number from 0 to 3600, got -1"},
      // What the game needs of content, beyond each value's kind.
      {"a sorting layer that does not exist",
       [](const ContentCopy& c) {
         c.edit("scenes/MainMenu.json", R"("sortingLayer": "Canvas", "sortingOrder": 8)",
                R"("sortingLayer": "Canvass", "sortingOrder": 8)");
       },
       {},
       3,
       "component 'Canvas', field 'sortingLayer': unknown sorting layer 'Canvass' (one of: Background, Default, Canvas)"},
      {"a build order without the loading scene",
       [](const ContentCopy& c) {
         c.replace("scenes/build.json", R"({"scenes": ["MainMenu", "LevelSelection", "IceCreamMaking"]})");
       },
       {},
       3,
       "build.json, field 'scenes': the build order lacks the scene 'LoadingScene', which the game loads by name"},
      {"resource templates that refer to each other",
       [](const ContentCopy& c) {
         c.replace(
             "resources/LoopA.json",
             R"({"objects": [{"name": "A", "components": [{"type": "ServerIconAD", "iconsPlacements": ["@LoopB/B"]}]}]})");
         c.replace(
             "resources/LoopB.json",
             R"({"objects": [{"name": "B", "components": [{"type": "ServerIconAD", "iconsPlacements": ["@LoopA/A"]}]}]})");
       },
       {},
       3,
       "LoopB.json: object 'B', component 'ServerIconAD', field 'iconsPlacements[0]': template reference '@LoopA/A' "
       "closes a cycle of resource files (LoopA -> LoopB -> LoopA)"},
      {"a scene name that is no scene",
       [](const ContentCopy& c) {
         c.edit("scenes/MainMenu.json", R"("objects": [)",
                R"("objects": [{"name": "Go", "components": [{"type": "LoadingHandOver", "target": "LevelSelect"}]},)");
       },
       {},
       3,
       "object 'Go', component 'LoadingHandOver', field 'target': no scene 'LevelSelect' in the build order (MainMenu, "
       "LevelSelection, IceCreamMaking, LoadingScene)"},
      {"a button bound to a build index past the build order",
       [](const ContentCopy& c) {
         c.edit("scenes/LoadingScene.json", R"("objects": [)",
                R"("objects": [{"name": "Go", "components": [{"type": "SwitchScene"}, {"type": "Button", "onClick": )"
                R"([{"target": "Go", "component": "SwitchScene", "method": "ChangeScene", "arg": 4}]}]},)");
       },
       {},
       3,
       "object 'Go', component 'Button', field 'onClick': hook 'ChangeScene': build index 4 names no scene (the build "
       "order has 4)"},
      // Without it the payment's next button never shows: the visit would wait there for ever.
      {"a reference the visit cannot go on without, left out",
       [](const ContentCopy& c) {
         c.edit("scenes/LevelSelection.json", R"("cashObject": "@OrderTemplates/Banknote",)", "");
       },
       {},
       3,
       "object 'PaymentPopup/CashCounter', component 'CashCounter', field 'cashObject': missing: the game cannot play without it"},
      {"a reference the visit cannot go on without, set to nothing",
       [](const ContentCopy& c) {
         c.edit("scenes/LevelSelection.json", R"("nextButton": "PaymentPopup/PaymentCanvas/NextButton")",
                R"("nextButton": null)");
       },
       {},
       3,
       "component 'CashCounter', field 'nextButton': missing: the game cannot play without it"},
      // A button whose binding is gone does nothing when tapped: the visit would wait at it for ever.
      {"the play button bound to nothing",
       [](const ContentCopy& c) {
         c.edit("scenes/MainMenu.json",
                R"("onClick": [{"target": "MainMenu", "component": "MainMenu", "method": "playButtonClickEvent"}])",
                R"("onClick": [])");
       },
       {},
       3,
       "MainMenu.json, component 'Button', field 'onClick': no button calls MainMenu.playButtonClickEvent, and a visit cannot go on without it"},
      {"a decoration tab bound to nothing",
       [](const ContentCopy& c) {
         c.edit("scenes/IceCreamMaking.json", R"("arg": "DecorationPopup/DecorationCanvas/SticksPanel")",
                R"("arg": "DecorationPopup/DecorationCanvas/CupsPanel")");
       },
       {},
       3,
       "no button calls IceCreamMakingProcess.decorationSelectionEventClick(\"DecorationPopup/DecorationCanvas/SticksPanel\")"},
      {"a scene with more physics bodies than the limit",
       [](const ContentCopy& c) {
         std::string bodies;
         for (int i = 0; i < 201; ++i)
           bodies +=
               R"({"name": "Pile)" + std::to_string(i) + R"(", "components": [{"type": "BoxCollider2D", "size": [1, 1]}]},)";
         c.edit("scenes/LoadingScene.json", R"("objects": [)", R"("objects": [)" + bodies);
       },
       {},
       3,
       "LoadingScene.json: holds 201 physics bodies (objects with a collider or a rigid body); a file may hold at most 200"},
      {"a catalogue test host that is not this machine",
       [](const ContentCopy&) {},
       {"--set", "ServerIconAD.plainHttpTestHost=cdn.example"},
       3,
       "field 'plainHttpTestHost': a local test host is this machine (127.0.0.1, localhost or [::1]), got 'cdn.example'"},
      // The command line.
      {"--set without a value",
       [](const ContentCopy&) {},
       {"--set", "MobAdsNetwork.PackageName"},
       2,
       "--set needs Type.field=value, got 'MobAdsNetwork.PackageName'"},
      {"--set with an empty name",
       [](const ContentCopy&) {},
       {"--set", "=com.example"},
       2,
       "--set needs Type.field=value, got '=com.example'"},
      {"--set with no field",
       [](const ContentCopy&) {},
       {"--set", "MobAdsNetwork.=x"},
       2,
       "--set needs Type.field=value, got 'MobAdsNetwork.=x'"},
      {"--scene outside content", [](const ContentCopy&) {}, {"--scene", "../../x"}, 2, "--scene needs the name of a scene"},
      {"--scene that is not in the build order",
       [](const ContentCopy&) {},
       {"--scene", "Nope"},
       2,
       "--scene 'Nope' is not a scene of the game"},
      {"--trace on a full disk",
       [](const ContentCopy&) {},
       {"--trace", "/dev/full"},
       1,
       "cannot write the trace file /dev/full: No space left on device"},
  };
  for (auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    ContentCopy c;
    tc.damage(c);
    cr::testing::TempDir data;
    std::vector<std::string> args = {"--headless", "--offline", "--frames",       "30",         "--seed",
                                     "1",          "--content", c.dir().string(), "--data-dir", (data / "d").string()};
    args.insert(args.end(), tc.extra.begin(), tc.extra.end());
    Outcome r = runGame(args);
    EXPECT_EQ(r.signal, 0) << "ended by signal " << r.signal << (r.signal == SIGALRM ? " (hung)" : "") << "\n"
                           << r.out.substr(0, 2000);
    EXPECT_EQ(r.code, tc.code) << r.out.substr(0, 2000);
    EXPECT_NE(r.out.find(tc.expect), std::string::npos) << r.out.substr(0, 2000) << "\n wanted: " << tc.expect;
  }
}

// In the window (a virtual display, SDL's silent sound driver) the content is
// checked before the first scene loads and the window shows: a broken file of a
// later scene stops the start with the same message; good content plays its
// frames and the process ends cleanly, its sound device left to the exit.
TEST(BadInput, TheWindowedStartChecksEveryFileFirstAndEndsCleanly) {
  cr::testing::TempDir cache;  // what a start keeps for the next, here and not in the user's cache
  const std::string cacheDir = cache.path().string();
  const std::vector<std::pair<const char*, const char*>> window = {
      {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}, {"XDG_CACHE_HOME", cacheDir.c_str()}};
  struct Case {
    const char* name;
    std::function<void(const ContentCopy&)> damage;
    int code;
    const char* expect;
  } cases[] = {
      {"good content", [](const ContentCopy&) {}, 0, nullptr},
      {"camera of size 0 in a later scene",
       [](const ContentCopy& c) {
         c.edit("scenes/LevelSelection.json", R"("orthographicSize": 7.68)", R"("orthographicSize": 0)");
       },
       3, "LevelSelection.json: object 'Main Camera', component 'Camera', field 'orthographicSize'"},
      // Nothing that reads content ahead may wait on it.
      {"scene that is a pipe",
       [](const ContentCopy& c) {
         fs::remove(c / "scenes/LoadingScene.json");
         ASSERT_EQ(mkfifo((c / "scenes/LoadingScene.json").c_str(), 0600), 0);
       },
       3, "LoadingScene.json: cannot read the file: not a regular file (a pipe)"},
  };
  for (auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    ContentCopy c;
    tc.damage(c);
    cr::testing::TempDir data;
    Outcome r = runGame(
        {"--offline", "--frames", "3", "--seed", "1", "--content", c.dir().string(), "--data-dir", (data / "d").string()},
        90, window);
    EXPECT_EQ(r.signal, 0) << r.out.substr(0, 2000);
    EXPECT_EQ(r.code, tc.code) << r.out.substr(0, 2000);
    if (tc.expect) {
      EXPECT_NE(r.out.find(tc.expect), std::string::npos) << r.out.substr(0, 2000);
    }
  }
}

// A windowed start keeps the digest of a text fit that passed (in its cache
// folder) and measures again only when what the fit depends on changed: a
// text made too long after a good start is still refused, and the kept digest
// stays the good one.
TEST(BadInput, AWindowedStartMeasuresTheTextsAgainWhenTheyChanged) {
  cr::testing::TempDir cache;
  const std::string cacheDir = cache.path().string();
  const std::vector<std::pair<const char*, const char*>> window = {
      {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}, {"XDG_CACHE_HOME", cacheDir.c_str()}};
  ContentCopy c;
  cr::testing::TempDir data;
  auto start = [&] {
    return runGame(
        {"--offline", "--frames", "2", "--seed", "1", "--content", c.dir().string(), "--data-dir", (data / "d").string()},
        90, window);
  };
  auto kept = [&] {
    std::ifstream in(cache.path() / "chillyrolls" / "text-fit");
    std::string line;
    std::getline(in, line);
    return line;
  };
  Outcome good = start();
  ASSERT_EQ(good.code, 0) << good.out.substr(0, 2000);
  const std::string digest = kept();
  ASSERT_EQ(digest.size(), 16u) << "a passing start keeps its digest";
  EXPECT_EQ(start().code, 0) << "and starts again with it";
  EXPECT_EQ(kept(), digest);
  c.edit("strings/de.json", R"("Anzeige")", R"("Anzeigenanzeigenanzeigenanzeigenanzeigenanzeige")");
  Outcome broken = start();
  EXPECT_EQ(broken.code, 3) << broken.out.substr(0, 2000);
  EXPECT_NE(broken.out.find("the de text of 'ad.label' does not fit its box"), std::string::npos)
      << broken.out.substr(0, 2000);
  EXPECT_EQ(kept(), digest) << "a failed measure keeps nothing";
}

TEST(BadInput, TheAutoplayRefusesBrokenResourcesBeforeItPlays) {
  ContentCopy c;
  c.replace("resources/RateGameSettingsData.json", R"({"objects":[{"name":5}]})");
  Outcome r = runGame({"--headless", "--autoplay", "1", "--seed", "1", "--content", c.dir().string()});
  EXPECT_EQ(r.code, 3) << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find("RateGameSettingsData.json, field 'name'"), std::string::npos) << r.out.substr(0, 2000);
  EXPECT_EQ(r.out.find("visit 1 "), std::string::npos) << "nothing is played on broken content";

  Outcome full = runGame({"--headless", "--autoplay", "1", "--seed", "1", "--trace", "/dev/full"});
  EXPECT_EQ(full.code, 1) << full.out.substr(0, 2000);
  EXPECT_NE(full.out.find("cannot write the trace file /dev/full"), std::string::npos) << full.out.substr(0, 2000);
}

TEST(BadInput, ABrokenSoundIsOneWarningAndTheGamePlaysOn) {
  // Sound files are media: one that cannot be used is missing, with one warning, never a stall.
  for (const char* target : {"/dev/zero", "loop"}) {
    SCOPED_TRACE(target);
    ContentCopy c;
    c.link("audio/letsplay.ogg", std::string(target) == "loop" ? fs::path("letsplay.ogg") : fs::path(target));
    Outcome r = runGame({"--headless", "--autoplay", "1", "--seed", "1", "--content", c.dir().string()});
    EXPECT_EQ(r.signal, 0) << r.out.substr(0, 2000);
    EXPECT_EQ(r.code, 0) << r.out.substr(0, 2000);
    size_t warnings = 0;
    for (size_t at = 0; (at = r.out.find("sound clip 'letsplay' is missing or unreadable", at)) != std::string::npos; ++at)
      ++warnings;
    EXPECT_EQ(warnings, 1u) << r.out.substr(0, 2000);
  }
}
