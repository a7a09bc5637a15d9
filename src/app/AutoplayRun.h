// The run behind `--headless --autoplay N`: the scripted outside the game
// plays against, the trace and the log echo, the monkey's hands first when
// asked, the lines printed per phase and per visit, and the exit code. The
// synthetic child that plays the visits is in Autoplay.h.
#pragma once
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/backends/headless/HeadlessRunner.h"

namespace cr::app {

// `--headless --autoplay N`: builds the run with a scripted outside, lets the
// monkey's random hands play first with `--monkey SECONDS` (the autoplay then
// finishes the visit they left, the first of the N), plays, prints one line per
// phase and per visit on `out`, reports a failure on `err`; returns the exit
// code (0 done, 1 cannot set up, 2 a start scene that is not in the game, 3
// bad content, 4 a phase did not finish). The outside of an autoplay run:
//   - player data: SQLite in --data-dir when given (a fresh folder is a new
//     player), else an in-memory store, so every run is a new player;
//   - connection: online through the local network, or offline with --offline;
//   - HTTP: answered in-process, the icon catalogue with an empty list and any
//     other address with an error, one frame after the request;
//   - ad networks: the simulated ones with their fixed latencies (offline too with --offline);
//   - addresses opened: recorded (and traced), never handed to the system;
//   - calendar clock: stands at 2024-06-01 10:00 UTC.
int runAutoplay(const Options& o, std::ostream& out, std::ostream& err, double phaseLimitSeconds = 180);

// The runner of an autoplay run, for callers that play on it themselves: its
// options (content, seed, view size, settings file and --set values; throws
// ContentError for bad settings), and the runner on the scripted outside
// described above (warnings from opening the player's data go to `warnings`; a
// write failing later warns in the engine's log).
HeadlessOptions autoplayRunnerOptions(const Options& o, uint64_t seed);
std::unique_ptr<HeadlessRunner> openAutoplayRunner(const Options& o, const HeadlessOptions& h,
                                                   std::vector<std::string>& warnings);

}  // namespace cr::app
