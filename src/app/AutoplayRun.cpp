#include "app/AutoplayRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/App.h"
#include "app/Autoplay.h"
#include "app/Monkey.h"
#include "app/Trace.h"
#include "game/GameComponents.h"
#include "platform/backends/sdl/Offscreen.h"
#include "platform/backends/simulated/SimulatedPrimaryAdSdk.h"
#include "platform/backends/simulated/SimulatedSecondAdSdk.h"
#include "platform/backends/sqlite/OpenPreferenceStore.h"
#include "platform/clock/ManualClock.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentFile.h"
#include "platform/content/Settings.h"
#include "platform/core/Engine.h"
#include "platform/net/FixedConnectivity.h"
#include "platform/net/RecordingHttpClient.h"
#include "platform/net/RecordingUrlOpener.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/render/Renderer.h"

namespace cr::app {

namespace {

EngineServices autoplayServices(const Options& o, const std::shared_ptr<ServiceWarnings>& warnings) {
  EngineServices s;
  if (o.dataDir.empty()) s.prefs = std::make_unique<prefs::MemoryPreferenceStore>();
  else s.prefs = prefs::openPreferenceStore(o.dataDir, ServiceWarnings::sinkOf(warnings));
  auto http = std::make_unique<net::RecordingHttpClient>();
  http->setDefaultText(net::HttpResponse::withStatus(200, "[]"));
  http->setDefaultImage(net::ImageResponse{404, true, "no images in an autoplay run", {}});
  s.http = std::move(http);
  s.connectivity = std::make_unique<net::FixedConnectivity>(o.offline ? net::Reachability::NotReachable
                                                                      : net::Reachability::ViaLocalArea);
  s.urls = std::make_unique<net::RecordingUrlOpener>();
  using namespace std::chrono;
  s.clock = std::make_unique<ManualClock>(sys_days{year{2024} / June / 1} + hours{10});
  adsdk::SimulatedPrimarySettings primary;
  primary.online = !o.offline;
  adsdk::SimulatedSecondSettings second;
  second.online = !o.offline;
  s.primaryAds = std::make_unique<adsdk::SimulatedPrimaryAdSdk>(primary);
  s.secondAds = std::make_unique<adsdk::SimulatedSecondAdSdk>(second);
  return s;
}

}  // namespace

HeadlessOptions autoplayRunnerOptions(const Options& o, uint64_t seed) {
  HeadlessOptions h;
  h.contentDir = o.contentDir.empty() ? defaultContentDir() : o.contentDir;
  h.seed = seed;
  if (o.sizeGiven) h.deviceWidth = o.width, h.deviceHeight = o.height;
  auto settingsFile = o.settingsFile.empty() ? h.contentDir / "settings.json" : o.settingsFile;
  if (!o.settingsFile.empty() || pathExists(settingsFile)) loadSettingsFile(settingsFile, h.settings);
  for (auto& s : o.settings) applySettingArgument(s, h.settings);
  return h;
}

std::unique_ptr<HeadlessRunner> openAutoplayRunner(const Options& o, const HeadlessOptions& h,
                                                   std::vector<std::string>& warnings) {
  auto sink = ServiceWarnings::make();
  auto runner = std::make_unique<HeadlessRunner>(h, autoplayServices(o, sink),
                                                 [](ComponentRegistry& r) { registerGameComponents(r); });
  // What opening said goes to the caller; what a later failing write says, to the log.
  for (auto& w : sink->attach(runner->engine())) warnings.push_back(std::move(w));
  chooseLanguage(runner->engine(), o, {});  // English unless --lang asks (or a kept player chose)
  return runner;
}

namespace {

// The trace or a screenshot could not be written: said when it failed; the run stops there.
struct OutputFailed {};
// The run ends with this exit code (what went wrong was said on `err`).
struct ExitCode {
  int code;
};

std::string pad(const std::string& s, size_t n) { return s.size() >= n ? s : s + std::string(n - s.size(), ' '); }

uint64_t seedOf(const Options& o) {
  return o.seedGiven ? o.seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// One autoplay run: what it opens (the screenshot renderer, the game on the
// scripted outside, the trace), what it plays and what it prints.
class AutoplayRun {
 public:
  AutoplayRun(const Options& o, std::ostream& out, std::ostream& err) : o_(o), out_(out), err_(err), seed_(seedOf(o)) {}

  // The runner's options and the screenshot renderer; an exit code when they cannot be had.
  int prepare() {
    try {
      h_ = autoplayRunnerOptions(o_, seed_);
    } catch (const ContentError& e) {
      err_ << "chillyrolls: " << e.what() << "\n";
      return 3;
    }
    return o_.screenshots.empty() ? 0 : openScreenshots();
  }

  // The game as it opens: a runner on the scripted outside, the trace and the
  // log echo attached. It is opened again when the monkey's hands close it.
  int open() {
    if (runner_) {
      runner_->engine().notifyQuit();
      runner_.reset();
    }
    std::vector<std::string> warnings;
    runner_ = openAutoplayRunner(o_, h_, warnings);
    Engine& e = runner_->engine();
    if (int code = checkStartScene(e)) return code;
    if (int code = attachTrace(e)) return code;
    // Warnings and errors go to `err` as they are written; every line is in the trace.
    e.log().addListener([&err = err_](const LogLine& l) {
      if (l.level != LogLevel::Info) err << (l.level == LogLevel::Error ? "error: " : "warning: ") << l.text << "\n";
    });
    for (auto& w : warnings) e.log().warning(w);
    return 0;
  }

  // Checks the content, loads the first scene and plays: the monkey's hands
  // first when asked, then the child. Throws ContentError, OutputFailed and ExitCode.
  AutoplayResult play(double phaseLimitSeconds) {
    validateContent(runner_->engine());
    first_ = o_.startScene.empty() ? runner_->engine().buildOrder().front() : o_.startScene;
    runner_->engine().loadSceneNow(first_);
    out_ << "autoplay: " << o_.autoplay << (o_.autoplay == 1 ? " visit" : " visits") << ", seed " << seed_
         << (o_.offline ? ", offline" : "") << "\n";
    const AutoplayPlan plan = planOf(phaseLimitSeconds);
    return o_.monkey ? playWithMonkey(plan) : autoplay(*runner_, plan);
  }

  // The game told to quit, a line per visit and the last line; the exit code.
  int report(const AutoplayResult& result) {
    runner_->engine().notifyQuit();
    if (!trace_.failure().empty()) return 1;
    double game = 0;
    for (size_t v = 0; v < result.visitWallSeconds.size(); ++v) {
      const double visitGame = v < result.visitGameSeconds.size() ? result.visitGameSeconds[v] : 0.0;
      game += visitGame;
      char line[128];
      std::snprintf(line, sizeof line, "visit %zu done: %.3f s of game time, %.3f s wall", v + 1, visitGame,
                    result.visitWallSeconds[v]);
      out_ << line << "\n";
    }
    if (!result.finished) {
      err_ << "chillyrolls: autoplay: visit " << result.failedVisit << ", phase " << result.failedPhase
           << " did not finish: " << result.failure << "\n";
      return 4;
    }
    char line[96];
    std::snprintf(line, sizeof line, "autoplay: done, %.3f s of game time", game);
    out_ << line << "\n";
    return 0;
  }

 private:
  int openScreenshots() {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string why;
    renderer_ = makeOffscreenRenderer({h_.width, h_.height, false, nullptr}, &why);
    if (!renderer_) renderer_ = makeOffscreenRenderer({h_.width, h_.height, true, nullptr}, &why);
    std::error_code ec;
    std::filesystem::create_directories(o_.screenshots, ec);
    if (!renderer_ || ec) {
      err_ << "chillyrolls: cannot take screenshots in " << o_.screenshots.string() << ": "
           << (renderer_ ? ec.message() : why) << "\n";
      return 1;
    }
    return 0;
  }

  int checkStartScene(Engine& e) {
    const auto& order = e.buildOrder();
    if (o_.startScene.empty() || std::find(order.begin(), order.end(), o_.startScene) != order.end()) return 0;
    std::string names;
    for (auto& n : order) names += (names.empty() ? "" : ", ") + n;
    err_ << "chillyrolls: --scene '" << o_.startScene << "' is not a scene of the game (" << names << ")\n";
    return 2;
  }

  // The trace file is opened with the first game and follows every game opened after it.
  int attachTrace(Engine& e) {
    if (o_.trace.empty()) return 0;
    if (!trace_.isOpen()) {
      std::string why;
      if (!trace_.open(o_.trace.string(), why)) {
        err_ << "chillyrolls: " << why << "\n";
        return 1;
      }
      trace_.onFailure([&err = err_](const std::string& message) { err << "chillyrolls: " << message << "\n"; });
    }
    trace_.attach(e);
    return 0;
  }

  AutoplayPlan planOf(double phaseLimitSeconds) {
    AutoplayPlan plan;
    plan.visits = o_.autoplay;
    plan.seed = seed_;
    plan.phaseLimitSeconds = phaseLimitSeconds;
    plan.screenshots = o_.screenshots;
    plan.renderer = renderer_.get();
    plan.keepPhases = false;  // told as they end; a run of thousands of visits keeps only the sums
    plan.onScreenshotFailed = [this](const std::string& why) {
      err_ << "chillyrolls: " << why << "\n";
      throw OutputFailed{};
    };
    plan.onPhase = [this](const PhaseTime& t) {
      if (!trace_.failure().empty()) throw OutputFailed{};
      char line[160];
      std::snprintf(line, sizeof line, "visit %d  %s %8.3f s  (%lld frames)", t.visit, pad(t.phase, 11).c_str(),
                    t.gameSeconds, t.frames);
      out_ << line << (t.screenshot.empty() ? "" : "  " + t.screenshot.string()) << "\n" << std::flush;
    };
    return plan;
  }

  // With --monkey-from, the child plays the first visit up to that step first.
  // Then the hands play their time; when they close the game it is opened
  // again (as a new player, unless --data-dir keeps the progress) and they
  // play on with the time left. The child then finishes the visit they left.
  AutoplayResult playWithMonkey(const AutoplayPlan& plan) {
    AutoplayResult before;
    if (!o_.monkeyFrom.empty()) {
      AutoplayPlan upTo = plan;
      upTo.stopBefore = o_.monkeyFrom;
      before = autoplay(*runner_, upTo);
      if (!before.finished) return before;
    }
    playMonkeyTime();
    AutoplayPlan after = plan;
    after.settleFirst = true;
    AutoplayResult rest = autoplay(*runner_, after);
    rest.phases.insert(rest.phases.begin(), before.phases.begin(), before.phases.end());
    if (!before.visitGameSeconds.empty() && !rest.visitGameSeconds.empty())
      rest.visitGameSeconds[0] += before.visitGameSeconds[0];  // the first visit began before the hands
    return rest;
  }

  void playMonkeyTime() {
    long long left = static_cast<long long>(o_.monkey) * 60;
    for (uint64_t launch = 0; left > 0; ++launch) {
      MonkeyCounts c = monkey(*runner_, {static_cast<double>(left) / 60.0, seed_ + launch * 0x9e3779b97f4a7c15ULL});
      left -= c.frames;
      out_ << "monkey: " << c.frames / 60 << " s: " << c.taps << " taps, " << c.drags << " drags, " << c.bursts
           << " fast bursts, " << c.twoFingers << " two-finger taps, " << c.backs << " back presses; "
           << (c.closed ? "closed the game in " : "left it in ") << runner_->engine().activeScene() << "\n"
           << std::flush;
      if (!c.closed) break;
      if (int code = open()) throw ExitCode{code};
      runner_->engine().loadSceneNow(first_);
    }
  }

  const Options& o_;
  std::ostream& out_;
  std::ostream& err_;
  const uint64_t seed_;
  HeadlessOptions h_;
  std::string first_;
  Trace trace_;  // outlives the engine: its listeners write here to the end
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<HeadlessRunner> runner_;
};

}  // namespace

int runAutoplay(const Options& o, std::ostream& out, std::ostream& err, double phaseLimitSeconds) {
  AutoplayRun run(o, out, err);
  if (int code = run.prepare()) return code;
  if (int code = run.open()) return code;
  AutoplayResult result;
  try {
    result = run.play(phaseLimitSeconds);
  } catch (const ContentError& ex) {
    err << "chillyrolls: " << ex.what() << "\n";
    return 3;
  } catch (const OutputFailed&) {
    return 1;
  } catch (const ExitCode& exit) {
    return exit.code;
  }
  return run.report(result);
}

}  // namespace cr::app
