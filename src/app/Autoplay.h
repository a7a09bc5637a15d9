// Whole visits played by a synthetic child, for `--headless --autoplay N`:
// the main menu (the first-run popups included), the order, the payment, the
// machine, the mixing, the topping, the scraping, the cup, the decoration (a
// cup front, a stick and sprinkles at least), the ice cream eaten up, and the next
// customer; the last visit goes home. Every touch is a pointer event at a
// screen position through the real input path (see Finger.h); where to touch
// comes from the scene as the child sees it. Ad cards are closed with their
// close button after a second, as a child would.
//
// Each phase ends on something the screen shows (the next scene settled, the
// next piece on offer, a popup open); its game time is recorded, a PNG of the
// screen is written when asked, and a phase that does not end within the
// bound fails the run naming the phase and what the child was waiting for.
//
// A run repeats exactly for a seed: the game's random source takes the seed,
// the child's own choices (topping, cup front, stick, sprinkles, answers to
// popups) come from a generator seeded from it, and the outside is scripted
// (see AutoplayRun.h).
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessRunner.h"

namespace cr {
class Renderer;
}  // namespace cr

namespace cr::app {

struct PhaseTime {
  int visit = 0;
  std::string phase;  // "menu", "order", "payment", "machine", "mixing", "topping", "scraping", "cup",
                      // "decoration", "eating", then "next" (or "home" for the last visit)
  double gameSeconds = 0;
  long long frames = 0;
  std::filesystem::path screenshot;  // empty when none was written
};

struct AutoplayPlan {
  int visits = 1;
  uint64_t seed = 1;                              // the child's choices
  double phaseLimitSeconds = 180;                 // game seconds a phase may take
  std::filesystem::path screenshots;              // a PNG per phase in this folder (needs `renderer`)
  Renderer* renderer = nullptr;                   // not attached to the engine: it draws only for screenshots
  std::function<void(const PhaseTime&)> onPhase;  // told as each phase ends
  // Told when a screenshot cannot be written (what failed); without it, the failure is a log warning.
  std::function<void(const std::string&)> onScreenshotFailed;
  bool keepPhases = true;  // keep every PhaseTime in the result (long runs told by onPhase need not)
  // Other hands played before (the monkey): the first visit waits for the
  // game to come to rest (a fade or hand-over they began is let finish) before
  // it reads where the visit stands.
  bool settleFirst = false;
  // When set: the run ends, finished, as the first visit reaches this phase
  // (at once when that visit begins past it), for other hands to play there.
  std::string stopBefore;
  // When set: asked before every phase and after every frame with the visit
  // and phase ("loading" before the first); the run ends, finished, where the
  // game stands as soon as it says yes (mid-phase too; the finger is lifted).
  std::function<bool(int visit, const std::string& phase)> stopWhen;
};

struct AutoplayResult {
  bool finished = false;
  bool stopped = false;                  // ended early by stopBefore or stopWhen
  std::vector<PhaseTime> phases;         // empty unless the plan keeps them
  std::vector<double> visitGameSeconds;  // game time each visit took (the last may be partial)
  std::vector<double> visitWallSeconds;  // real time each whole visit took to compute
  // When not finished: the visit and phase that did not end, and what for.
  int failedVisit = 0;
  std::string failedPhase;
  std::string failure;
};

// Plays the plan on a runner whose scene is loaded. The first visit begins
// where the game stands, at the step the screen shows: the main menu (any
// popup on it answered), the order or the payment, or the workshop's machine,
// mixing, topping, scraping, cup, decoration or eating step, as
// game/WorkshopStep.h reads it (a loading scene on its way is let finish
// first, and the workshop between two steps is watched until the next one
// shows; a failure there is the phase "loading").
// Later visits begin with the order.
AutoplayResult autoplay(HeadlessRunner& runner, const AutoplayPlan& plan);

}  // namespace cr::app
