// A child's hands on every scene, then the autoplay finishing the visit from
// wherever they left the game, as `chillyrolls --headless --monkey 600` runs
// it: no crash, no sanitizer report, no step that stops answering (every
// phase of the autoplay has a bound of game time), no dead end. Each case is
// its own test, so the test command runs them side by side.
//
// Besides one case per scene, a case is kept for every seed that once broke.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/AutoplayRun.h"
#include "app/Options.h"
#include "support/Fixture.h"

namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;
  const char* scene;     // --scene
  const char* stepFrom;  // --monkey-from: the autoplay plays up to this step first
  int seconds;           // --monkey
  uint64_t seed;
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

class Monkey : public testing::TestWithParam<Case> {};

TEST_P(Monkey, RandomHandsThenTheAutoplayFinishesTheVisit) {
  const Case& c = GetParam();
  const fs::path trace = fs::temp_directory_path() / ("chilly-monkey-" + std::to_string(::getpid()) + "-" + c.name + ".tsv");
  cr::app::Options o;
  o.headless = true;
  o.contentDir = crtest::contentDir();
  o.monkey = c.seconds;
  o.autoplay = 1;
  o.seed = c.seed;
  o.seedGiven = true;
  o.startScene = c.scene ? c.scene : "";
  o.monkeyFrom = c.stepFrom ? c.stepFrom : "";
  o.trace = trace;
  std::ostringstream out, err;
  const int code = cr::app::runAutoplay(o, out, err);
  const std::string text = out.str();
  EXPECT_EQ(code, 0) << err.str() << text;

  // The hands played their whole time (a game they closed is opened again),
  // and did more than tap.
  static const std::regex monkeyLine(R"(monkey: (\d+) s: (\d+) taps, (\d+) drags, (\d+) fast bursts, (\d+) two-finger)");
  long long seconds = 0, taps = 0, other = 0, stints = 0;
  for (std::sregex_iterator m(text.begin(), text.end(), monkeyLine), end; m != end; ++m) {
    ++stints;  // each line's seconds are whole, cut short
    seconds += std::stoll((*m)[1]);
    taps += std::stoll((*m)[2]);
    other += std::stoll((*m)[3]) + std::stoll((*m)[4]) + std::stoll((*m)[5]);
  }
  EXPECT_GE(seconds, c.seconds - stints) << text;
  EXPECT_GT(taps, 0) << text;
  EXPECT_GT(other, 0) << text;
  EXPECT_NE(text.find("visit 1  home"), std::string::npos) << "the visit went home at its end\n" << text;

  // Nothing the game logs as an error on the way.
  std::ifstream in(trace);
  std::string line;
  while (std::getline(in, line)) EXPECT_EQ(line.find("\terror\t"), std::string::npos) << line;
  in.close();
  std::error_code ec;
  fs::remove(trace, ec);
}

// Ten minutes of hands per scene: the menu, the order screen, the workshop
// as it opens, its topping step (where fast taps once brought the next button
// back, and a roll formed without a drag, which the game now logs as an
// error) and the eating step (both reached by the autoplay first).
INSTANTIATE_TEST_SUITE_P(EveryScene, Monkey,
                         testing::Values(Case{"MainMenu", "MainMenu", nullptr, 600, 11},
                                         Case{"LevelSelection", "LevelSelection", nullptr, 600, 12},
                                         Case{"IceCreamMaking", "IceCreamMaking", nullptr, 600, 13},
                                         Case{"Topping", nullptr, "topping", 600, 16},
                                         Case{"Eating", nullptr, "eating", 600, 14}),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Seeds that once broke a run, with the step where the hands began.
INSTANTIATE_TEST_SUITE_P(FoundBefore, Monkey,
                         testing::Values(
                             // Taps on the bars below the view reached the topping bar parked
                             // there: a topping and its next button before the mixing, and the
                             // scraper came to a sheet that was never made.
                             Case{"TapsOnTheBarsBelowTheView", "IceCreamMaking", nullptr, 120, 1}),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
