// Shared pieces of the simulated ad networks: the scriptable timing and outcome
// settings, the frame clock both networks keep, the timeline of scheduled events,
// and the layout of the test creatives on screen.
#pragma once

#include "platform/adsdk/AdSurface.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace cr::adsdk::sim {

// How long a network answer takes: due on the first pump at which at least `frames`
// pumps (never fewer than 1, so never inside the call) and `seconds` of pumped real
// time have passed since the call.
struct Latency {
  int frames = 1;
  double seconds = 0.0;
};

// What the simulated viewer does with a full-screen ad.
enum class RewardOutcome {
  Earned,     // watches to the end: the reward is earned when the countdown ends
  NotEarned,  // watches, but the network grants nothing
  Skipped,    // skips: closes before the end, nothing is earned
};

// Closing full-screen ads without a tap, for tests and headless runs. A viewer who
// watches closes `seconds` after the countdown ends; one who skips closes `seconds`
// after the ad opens.
struct AutoClose {
  bool enabled = false;
  double seconds = 1.0;  // real seconds
};

// The device screen the creatives are laid out on, in density-independent pixels.
struct ScreenMetrics {
  float widthDp = 360;
  float heightDp = 540;
};

// The frame clock of a network, advanced by pump().
struct SimClock {
  std::uint64_t frame = 0;  // pumps so far
  double seconds = 0;       // real time pumped so far

  struct Due {
    std::uint64_t frame;
    double seconds;
  };
  Due after(Latency l) const {
    return {frame + static_cast<std::uint64_t>(std::max(1, l.frames)), seconds + std::max(0.0, l.seconds)};
  }
  bool reached(Due d) const { return frame >= d.frame && seconds >= d.seconds - 1e-6; }

  // Advances one frame; a negative or non-finite step counts as 0 s.
  void advance(double dt) {
    ++frame;
    if (dt > 0 && dt < 1e9) seconds += dt;
  }
};

// Items waiting for their due time. takeDue() returns the items due at a clock
// reading, earliest due time first, ties in scheduling order.
template <class T>
class Timeline {
 public:
  void schedule(SimClock::Due due, T item) { entries_.push_back({due, next_++, std::move(item)}); }

  std::vector<T> takeDue(const SimClock& clock) {
    std::vector<Entry> due;
    std::vector<Entry> later;
    for (Entry& e : entries_) (clock.reached(e.due) ? due : later).push_back(std::move(e));
    entries_ = std::move(later);
    std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
      if (a.due.seconds != b.due.seconds) return a.due.seconds < b.due.seconds;
      return a.seq < b.seq;
    });
    std::vector<T> out;
    out.reserve(due.size());
    for (Entry& e : due) out.push_back(std::move(e.item));
    return out;
  }

  std::size_t size() const { return entries_.size(); }
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    SimClock::Due due;
    std::uint64_t seq;
    T item;
  };
  std::vector<Entry> entries_;
  std::uint64_t next_ = 0;
};

// Where a widthDp x heightDp box anchored at one of nine screen places lands, in
// normalised coordinates. anchorX / anchorY: 0 = left / top, 0.5 = centre, 1 = right / bottom.
inline ScreenRect placeBox(const ScreenMetrics& screen, float widthDp, float heightDp, float anchorX, float anchorY) {
  const float w = std::min(1.0f, widthDp / screen.widthDp);
  const float h = std::min(1.0f, heightDp / screen.heightDp);
  return {(1.0f - w) * anchorX, (1.0f - h) * anchorY, w, h};
}

// The close button of a full-screen card: a 40 dp square at the top-right corner.
inline ScreenRect closeButtonRect(const ScreenMetrics& screen) {
  const float w = 40.0f / screen.widthDp;
  const float h = 40.0f / screen.heightDp;
  const float margin = 8.0f / screen.widthDp;
  return {1.0f - w - margin, 8.0f / screen.heightDp, w, h};
}

}  // namespace cr::adsdk::sim
