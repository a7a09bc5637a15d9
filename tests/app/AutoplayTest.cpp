// Whole visits autoplayed in-process on the real content, as `chillyrolls
// --headless --autoplay N` plays them: the phases of every visit, the trace
// they leave, a fresh data folder being a new player, the same seed giving the
// same bytes, and a phase that cannot finish failing by name.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "app/App.h"
#include "app/Autoplay.h"
#include "app/AutoplayRun.h"
#include "app/Finger.h"
#include "eating/Eating.h"
#include "machine/IceCreamMaking.h"
#include "order/CashCounter.h"
#include "platform/adsdk/PrimaryAdSdk.h"
#include "platform/adsdk/SecondAdSdk.h"
#include "platform/ui/Button.h"
#include "process/IceCreamMakingProcess.h"
#include "platform/backends/sqlite/OpenPreferenceStore.h"
#include "platform/render/RenderSupport.h"
#include "support/Fixture.h"

using cr::app::Options;
using cr::app::runAutoplay;

namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    static int n = 0;
    dir_ = fs::temp_directory_path() / ("chilly-autoplay-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& path() const { return dir_; }

 private:
  fs::path dir_;
};

struct Event {
  long long frame;
  std::string time, kind, text;
};

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Parses the trace, failing on any line that is not frame, time, kind, text.
std::vector<Event> readTrace(const fs::path& p) {
  static const std::regex line(R"(^(\d+)\t(\d+\.\d{3})\t(log|warning|error|scene|sound|ad|url|check)\t(.*)$)");
  std::vector<Event> out;
  std::istringstream in(readFile(p));
  std::string l;
  while (std::getline(in, l)) {
    std::smatch m;
    if (!std::regex_match(l, m, line)) {
      ADD_FAILURE() << "not a trace line: '" << l << "'";
      continue;
    }
    out.push_back({std::stoll(m[1]), m[2], m[3], m[4]});
  }
  return out;
}

// The "visit N  phase  seconds" lines of the output.
std::vector<std::string> phasesOf(const std::string& out) {
  static const std::regex line(R"(^visit (\d+)  (\S+) +\d+\.\d{3} s  \(\d+ frames\).*$)");
  std::vector<std::string> phases;
  std::istringstream in(out);
  std::string l;
  while (std::getline(in, l))
    if (std::smatch m; std::regex_match(l, m, line)) phases.push_back(m[1].str() + " " + m[2].str());
  return phases;
}

std::vector<std::string> visitPhases(int visit, bool first, const char* last) {
  std::vector<std::string> out;
  std::string v = std::to_string(visit) + " ";
  if (first) out.push_back(v + "menu");
  for (const char* p : {"order", "payment", "machine", "mixing", "topping", "scraping", "cup", "decoration", "eating"})
    out.push_back(v + p);
  out.push_back(v + last);
  return out;
}

Options autoplayOptions(int visits, uint64_t seed, const fs::path& trace) {
  Options o;
  o.headless = true;
  o.autoplay = visits;
  o.seed = seed;
  o.seedGiven = true;
  o.contentDir = crtest::contentDir();
  o.trace = trace;
  return o;
}

struct Outcome {
  int code;
  std::string out, err;
};
Outcome play(const Options& o, double limit = 180) {
  std::ostringstream out, err;
  int code = runAutoplay(o, out, err, limit);
  crtest::pinLoadedLibraries();
  return {code, out.str(), err.str()};
}

// A content folder like the real one (art, audio and animations shared) in
// which `change` edits one JSON file ("scenes/MainMenu.json").
fs::path contentVariant(const TempDir& tmp, const std::string& file, const std::function<void(nlohmann::json&)>& change) {
  fs::path content = tmp.path() / "content";
  fs::create_directories(content);
  for (const char* d : {"art", "audio", "animations", "strings"})
    fs::create_directory_symlink(crtest::contentDir() / d, content / d);
  fs::copy(crtest::contentDir() / "scenes", content / "scenes");
  fs::copy(crtest::contentDir() / "resources", content / "resources");
  fs::copy_file(crtest::contentDir() / "settings.json", content / "settings.json");
  auto doc = nlohmann::json::parse(readFile(content / file));
  change(doc);
  std::ofstream(content / file) << doc.dump();
  return content;
}

int count(const std::vector<Event>& t, const std::string& kind, const std::string& text) {
  return static_cast<int>(
      std::count_if(t.begin(), t.end(), [&](const Event& e) { return e.kind == kind && e.text == text; }));
}

}  // namespace

// The issue's run: three visits from a fresh data folder. The first begins at
// the main menu with the first-run popups, the last goes home; each visit
// takes its order, pays every banknote laid out, makes, decorates and feeds.
TEST(Autoplay, ThreeVisitsFromAFreshDataFolder) {
  TempDir tmp;
  // The command line, parsed and run as main() does it.
  std::string error;
  auto parsed =
      cr::app::parseOptions({"--headless", "--autoplay", "3", "--seed", "5", "--content", crtest::contentDir().string(),
                             "--data-dir", (tmp.path() / "data").string(), "--trace", (tmp.path() / "trace.tsv").string()},
                            error);
  ASSERT_TRUE(parsed) << error;
  const Options& o = *parsed;
  std::ostringstream out, err;
  auto* oldOut = std::cout.rdbuf(out.rdbuf());
  auto* oldErr = std::cerr.rdbuf(err.rdbuf());
  int code = cr::app::run(o);
  std::cout.rdbuf(oldOut);
  std::cerr.rdbuf(oldErr);
  Outcome r{code, out.str(), err.str()};
  ASSERT_EQ(r.code, 0) << r.err << r.out;

  std::vector<std::string> expected = visitPhases(1, true, "next");
  for (auto& p : visitPhases(2, false, "next")) expected.push_back(p);
  for (auto& p : visitPhases(3, false, "home")) expected.push_back(p);
  EXPECT_EQ(phasesOf(r.out), expected) << r.out;

  auto trace = readTrace(o.trace);
  ASSERT_FALSE(trace.empty());
  std::vector<std::string> scenes;
  for (size_t i = 0; i < trace.size(); ++i) {
    if (i) {
      EXPECT_GE(trace[i].frame, trace[i - 1].frame) << "line " << i + 1;
    }
    if (trace[i].kind == "scene") scenes.push_back(trace[i].text);
    EXPECT_NE(trace[i].kind, "error") << trace[i].text;
  }
  const std::vector<std::string> visitScenes = {"LoadingScene", "LevelSelection", "LoadingScene", "IceCreamMaking"};
  std::vector<std::string> want = {"MainMenu"};
  for (int v = 0; v < 3; ++v) want.insert(want.end(), visitScenes.begin(), visitScenes.end());
  want.insert(want.end(), {"LoadingScene", "MainMenu"});
  EXPECT_EQ(scenes, want);

  for (const char* mark : {"Done", "Cuttings Done", "All rolls placed"}) EXPECT_EQ(count(trace, "log", mark), 3) << mark;
  EXPECT_EQ(count(trace, "sound", "letsplay"), 1);
  EXPECT_EQ(count(trace, "sound", "CuteThankYou"), 6) << "the last banknote and the topping's next button, per visit";
  EXPECT_GE(count(trace, "sound", "eating"), 9) << "a few bites per visit";

  // Every banknote laid out was paid: one register ring per note.
  int notes = 0;
  for (auto& e : trace)
    if (e.kind == "log" && e.text.starts_with("Left:")) notes += std::stoi(e.text.substr(5)) / 2;
  EXPECT_GE(notes, 3);
  EXPECT_EQ(count(trace, "sound", "cash register"), notes);

  // A new player: the first menu shows the privacy popup (no "S"); the menu
  // reached by the home button knows it was confirmed.
  auto firstS = std::find_if(trace.begin(), trace.end(), [](const Event& e) { return e.kind == "log" && e.text == "S"; });
  ASSERT_NE(firstS, trace.end());
  EXPECT_EQ(count(trace, "log", "S"), 1);
  EXPECT_GT(firstS->frame, trace[trace.size() / 2].frame) << "only at the closing main menu";
  auto store = cr::prefs::openPreferenceStore(o.dataDir, {});
  ASSERT_TRUE(store->isPersistent());
  EXPECT_EQ(store->getInt("PrivacyShoneOnce"), 1);
  EXPECT_EQ(store->getInt("ConsentSet"), 1);
}

// The same seed gives the same run, byte for byte, with or without pictures;
// each phase leaves its picture; another seed plays another run.
TEST(Autoplay, TheSameSeedGivesTheSameTrace) {
  // The video driver is brought up (and kept loaded) before the run's own
  // renderer, so the leak check can still name the driver's allocations.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string why;
  auto keepVideo = cr::makeOffscreenRenderer({64, 64, false, nullptr}, &why);
  ASSERT_TRUE(keepVideo) << why;
  crtest::pinLoadedLibraries();
  TempDir tmp;
  Options a = autoplayOptions(1, 9, tmp.path() / "a.tsv");
  a.screenshots = tmp.path() / "shots";
  Outcome ra = play(a);
  ASSERT_EQ(ra.code, 0) << ra.err;
  Options b = autoplayOptions(1, 9, tmp.path() / "b.tsv");
  ASSERT_EQ(play(b).code, 0);
  Options c = autoplayOptions(1, 10, tmp.path() / "c.tsv");
  ASSERT_EQ(play(c).code, 0);

  std::string ta = readFile(a.trace), tb = readFile(b.trace), tc = readFile(c.trace);
  ASSERT_FALSE(ta.empty());
  EXPECT_TRUE(ta == tb) << "two runs with seed 9 differ";
  EXPECT_NE(ta, tc) << "seeds 9 and 10 played the same run";

  // One picture per phase and one of the visit's ending (the emptied cup), and
  // one more of any ad card that covered the screen in a phase, and of any
  // grown-up check asked in it.
  std::vector<std::string> shots, adShots, checkShots;
  for (auto& f : fs::directory_iterator(a.screenshots)) {
    std::string name = f.path().filename().string();
    (name.ends_with("-ad.png") ? adShots : name.ends_with("-check.png") ? checkShots : shots).push_back(name);
    EXPECT_GT(fs::file_size(f.path()), 1000u) << f.path();
  }
  std::sort(shots.begin(), shots.end());
  EXPECT_EQ(shots, (std::vector<std::string>{"visit1-01-menu.png", "visit1-02-order.png", "visit1-03-payment.png",
                                             "visit1-04-machine.png", "visit1-05-mixing.png", "visit1-06-topping.png",
                                             "visit1-07-scraping.png", "visit1-08-cup.png", "visit1-09-decoration.png",
                                             "visit1-10-eating-end.png", "visit1-10-eating.png", "visit1-11-home.png"}));
  for (auto& ad : adShots)
    EXPECT_NE(std::find(shots.begin(), shots.end(), ad.substr(0, ad.size() - 7) + ".png"), shots.end()) << ad;
}

// A scene variant in which the child cannot go on: the run stops with exit 4,
// naming the phase and what the child waited for, and keeps a picture of it.
TEST(Autoplay, APhaseThatCannotFinishIsNamed) {
  struct Case {
    const char* scene;
    std::vector<std::string> path;  // object to hide, from the scene root
    const char* phase;
    const char* waitingFor;
  } cases[] = {
      {"MainMenu", {"MenuCanvas", "PlayButton"}, "menu", "the play button"},
      {"LevelSelection", {"SelectionCanvas", "FlavourPanel"}, "order", "the customer's order"},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.scene);
    TempDir tmp;
    fs::path content = contentVariant(tmp, std::string("scenes/") + k.scene + ".json", [&](nlohmann::json& doc) {
      nlohmann::json* list = &doc["objects"];
      nlohmann::json* hidden = nullptr;
      for (auto& name : k.path) {
        ASSERT_TRUE(list->is_array()) << name;
        hidden = nullptr;
        for (auto& obj : *list)
          if (obj.value("name", "") == name) hidden = &obj;
        ASSERT_NE(hidden, nullptr) << name;
        if (hidden->contains("children")) list = &(*hidden)["children"];
      }
      (*hidden)["active"] = false;
    });
    Options o = autoplayOptions(1, 3, tmp.path() / "trace.tsv");
    o.contentDir = content;
    o.screenshots = tmp.path() / "shots";
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string why;
    auto keepVideo = cr::makeOffscreenRenderer({64, 64, false, nullptr}, &why);
    ASSERT_TRUE(keepVideo) << why;
    crtest::pinLoadedLibraries();
    Outcome r = play(o, 10);
    EXPECT_EQ(r.code, 4) << r.out << r.err;
    EXPECT_NE(r.err.find(std::string("phase ") + k.phase + " did not finish"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(k.waitingFor), std::string::npos) << r.err;
    bool stuckShot = false;
    for (auto& f : fs::directory_iterator(o.screenshots))
      stuckShot = stuckShot || f.path().filename().string().ends_with(std::string(k.phase) + "-stuck.png");
    EXPECT_TRUE(stuckShot);
  }
}

// Other ways through a visit that the child still finishes: offline (the
// rate-us popup skips itself, nothing is opened), and the rating prompt due
// at the first order (the child gives stars and sends, then the customer comes).
TEST(Autoplay, OtherWaysThroughAVisit) {
  {
    SCOPED_TRACE("offline");
    TempDir tmp;
    Options o = autoplayOptions(1, 4, tmp.path() / "trace.tsv");
    o.offline = true;
    Outcome r = play(o);
    ASSERT_EQ(r.code, 0) << r.err;
    auto trace = readTrace(o.trace);
    EXPECT_EQ(count(trace, "log", "check 2"), 1);
    EXPECT_FALSE(std::any_of(trace.begin(), trace.end(), [](const Event& e) { return e.kind == "url"; }));
  }
  {
    SCOPED_TRACE("rating prompt due");
    TempDir tmp;
    Options o = autoplayOptions(1, 4, tmp.path() / "trace.tsv");
    o.contentDir = contentVariant(tmp, "resources/RateGameSettingsData.json", [](nlohmann::json& doc) {
      auto& first = doc["objects"][0]["components"][0]["firstShowSettings"];
      for (const char* flag : {"useSessionsCount", "useCustomEvents", "useInGameTime", "useRealTime"}) first[flag] = false;
    });
    o.dataDir = tmp.path() / "data";
    Outcome r = play(o);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(cr::prefs::openPreferenceStore(o.dataDir, {})->getInt("FirstShow"), 2) << "sent from the star popup";
  }
}

// Runs that cannot start say why before any frame is played.
TEST(Autoplay, RunsThatCannotStartSayWhy) {
  TempDir tmp;
  struct Case {
    std::function<void(Options&)> change;
    int code;
    const char* message;
  } cases[] = {
      {[](Options& o) { o.startScene = "Nowhere"; }, 2, "--scene 'Nowhere' is not a scene of the game (MainMenu, "},
      {[&](Options& o) { o.trace = tmp.path() / "no-such-folder" / "t.tsv"; }, 1, "cannot write the trace file"},
      {[&](Options& o) { o.settingsFile = tmp.path() / "missing.json"; }, 3, "missing.json"},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.message);
    Options o = autoplayOptions(1, 1, tmp.path() / "trace.tsv");
    k.change(o);
    Outcome r = play(o);
    EXPECT_EQ(r.code, k.code) << r.err;
    EXPECT_NE(r.err.find(k.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("visit 1"), std::string::npos) << "no phase was played";
  }
}

namespace {

// Whether an active, enabled button calls `hook`.
bool showing(cr::Engine& e, const std::string& hook) {
  for (cr::Button* b : e.findObjectsOfType<cr::Button>())
    if (b->isActiveAndEnabled() && cr::app::Finger::boundArg(*b, hook)) return true;
  return false;
}
bool firstRunPopup(cr::Engine& e) { return showing(e, "PrivacyOkay") || showing(e, "Accept") || showing(e, "btnOk"); }
bool adCard(cr::Engine& e) { return e.primaryAds().overlay().card || e.secondAds().overlay().card; }

struct PickUp {
  const char* name;
  // Where the first run stops, given the engine, the phase and the game seconds into it.
  std::function<bool(cr::Engine&, const std::string& phase, double seconds)> stop;
  // What the stopped game shows (checked before the second run picks it up).
  std::function<bool(cr::Engine&)> shows;
  const char* firstPhase;                              // the step the second run begins with; nullptr: any
  std::function<void(cr::HeadlessRunner&)> then = {};  // done to the game before the pick-up
};
std::ostream& operator<<(std::ostream& os, const PickUp& p) { return os << p.name; }

class AutoplayPickUp : public testing::TestWithParam<PickUp> {};

}  // namespace

// A run stopped anywhere in a visit (mid-step, the finger lifted), then a new
// autoplay on the same game: it reads the step from the screen and finishes the visit.
TEST_P(AutoplayPickUp, FinishesTheVisitFromWhereItStands) {
  const PickUp& k = GetParam();
  Options o;
  o.contentDir = crtest::contentDir();
  std::vector<std::string> warnings;
  auto runner = cr::app::openAutoplayRunner(o, cr::app::autoplayRunnerOptions(o, 7), warnings);
  cr::Engine& e = runner->engine();
  e.loadSceneNow("MainMenu");
  std::string phase;
  double since = 0;
  cr::app::AutoplayPlan first;
  first.seed = 7;
  first.stopWhen = [&](int, const std::string& p) {
    if (p != phase) phase = p, since = e.time().time;
    return k.stop(e, p, e.time().time - since);
  };
  auto stopped = cr::app::autoplay(*runner, first);
  ASSERT_TRUE(stopped.finished && stopped.stopped) << stopped.failedPhase << ": " << stopped.failure;
  ASSERT_TRUE(k.shows(e)) << "stopped in " << phase;
  if (k.then) k.then(*runner);

  cr::app::AutoplayPlan rest;
  rest.seed = 8;
  rest.settleFirst = true;
  auto result = cr::app::autoplay(*runner, rest);
  ASSERT_TRUE(result.finished) << result.failedPhase << ": " << result.failure;
  EXPECT_FALSE(result.stopped);
  ASSERT_FALSE(result.phases.empty());
  if (k.firstPhase) {
    EXPECT_EQ(result.phases.front().phase, k.firstPhase);
  }
  EXPECT_EQ(result.phases.back().phase, "home");
  EXPECT_EQ(e.activeScene(), "MainMenu");
}

namespace {
auto into(const char* step, double seconds) {
  return [step, seconds](cr::Engine&, const std::string& p, double t) { return p == step && t >= seconds; };
}
auto always = [](cr::Engine&) { return true; };
template <class T>
T* live(cr::Engine& e) {
  return e.findObjectOfType<T>();
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    EveryStep, AutoplayPickUp,
    testing::Values(
        PickUp{"MenuFirstRunPopup",
               [](cr::Engine& e, const std::string& p, double) { return p == "menu" && firstRunPopup(e); }, firstRunPopup,
               "menu"},
        PickUp{"MenuExitPopup",
               [](cr::Engine& e, const std::string& p, double) {
                 return p == "menu" && showing(e, "playButtonClickEvent") && !firstRunPopup(e);
               },
               always, "menu",
               [](cr::HeadlessRunner& r) {
                 r.pressKey(cr::Key::Back);
                 r.step(60);
                 ASSERT_TRUE(showing(r.engine(), "btnNoClicked")) << "the exit popup is open";
               }},
        PickUp{"LoadingScene",
               [](cr::Engine& e, const std::string& p, double) { return p == "menu" && e.activeScene() == "LoadingScene"; },
               [](cr::Engine& e) { return e.activeScene() == "LoadingScene"; }, "order"},
        PickUp{"AdCard", [](cr::Engine& e, const std::string&, double) { return adCard(e); }, adCard, nullptr},
        PickUp{"PaidNextButtonShowing",
               [](cr::Engine& e, const std::string& p, double) {
                 auto* c = live<cr::CashCounter>(e);
                 return p == "payment" && c && c->generatedCash.empty() && showing(e, "nextButtonClickEvent");
               },
               [](cr::Engine& e) { return live<cr::CashCounter>(e) != nullptr; }, "payment"},
        PickUp{"MidPour",
               [](cr::Engine& e, const std::string& p, double) {
                 auto* m = live<cr::IceCreamMaking>(e);
                 return p == "machine" && m && m->makingIngredients.size() == 2;
               },
               always, "machine"},
        PickUp{"MidMixing", into("mixing", 3), always, "mixing"},
        // A topping chosen, its next button not tapped: the cutting lines show
        // already, and the bar must be seen standing before the child goes on.
        PickUp{"ToppingChosen",
               [](cr::Engine& e, const std::string& p, double) {
                 cr::SceneObject* topping = e.find("ToppingOnIcecream");
                 return p == "topping" && topping && showing(e, "nextButtonClickEvent");
               },
               always, "topping"},
        PickUp{"MidCutting",
               [](cr::Engine& e, const std::string& p, double) {
                 auto* m = live<cr::IceCreamMakingProcess>(e);
                 return p == "scraping" && m && m->rollsFormed == 1;
               },
               always, "scraping"},
        PickUp{"MidCup",
               [](cr::Engine& e, const std::string& p, double) {
                 auto* m = live<cr::IceCreamMakingProcess>(e);
                 return p == "cup" && m && m->rollsPlaced == 1;
               },
               always, "cup"},
        PickUp{"DecorationPanelOpen", into("decoration", 1.5), always, "decoration"},
        // Other hands tapped a locked item: the offer of a video to unlock it is open.
        PickUp{"DecorationVideoOffer",
               [](cr::Engine& e, const std::string& p, double) {
                 return p == "decoration" && showing(e, "VideoAdButtonPressed");
               },
               always, "decoration",
               [](cr::HeadlessRunner& r) {
                 cr::app::Finger finger(r);
                 for (int i = 0; i < 60 && !showing(r.engine(), "YesPressed"); ++i) {
                   if (auto b = finger.reachAny("VideoAdButtonPressed")) finger.tap(b->second);
                   else finger.frame();
                 }
                 ASSERT_TRUE(showing(r.engine(), "YesPressed")) << "the video offer is open";
               }},
        PickUp{"Eating", into("eating", 7), [](cr::Engine& e) { return live<cr::Eating>(e) != nullptr; }, "eating"}),
    [](const testing::TestParamInfo<PickUp>& i) { return std::string(i.param.name); });
