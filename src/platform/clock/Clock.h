// Wall clocks: the current UTC instant and the local date and time, behind an
// interface so tests can set them and move them by hours.
//
// Main types: `Clock` (the interface), `LocalTime` (an instant plus the UTC
// offset in force at it), `SystemClock` (the machine's clock and time zone),
// `ManualClock` (set by hand). `dotnetTicks` turns a local wall time into
// 100-ns ticks since 0001-01-01T00:00:00, the form stored for the rating
// prompt's reset moment.
//
// These are calendar clocks, not the frame clock: game time and real time of
// the frame loop live in the engine core. Depends on nothing else in the engine.
#pragma once

#include <chrono>
#include <cstdint>

namespace cr {

// Local wall-clock time with the precision of system_clock.
using LocalWallTime = std::chrono::local_time<std::chrono::system_clock::duration>;

struct LocalTime {
  std::chrono::system_clock::time_point utc{};  // the instant
  std::chrono::seconds utcOffset{0};            // local = utc + utcOffset (east of Greenwich is positive)

  LocalWallTime wall() const { return LocalWallTime{utc.time_since_epoch() + utcOffset}; }
  std::chrono::year_month_day date() const;
  // Time since local midnight.
  std::chrono::hh_mm_ss<std::chrono::system_clock::duration> timeOfDay() const;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::system_clock::time_point utcNow() const = 0;
  virtual LocalTime localNow() const = 0;
};

// 100-ns ticks since 0001-01-01T00:00:00 of the given wall time (the time is
// taken as it reads on the clock face; no zone conversion). Rounds down.
std::int64_t dotnetTicks(LocalWallTime wall);
inline std::int64_t dotnetTicks(const LocalTime& t) { return dotnetTicks(t.wall()); }
// The inverse, for reading a stored value back.
LocalWallTime fromDotnetTicks(std::int64_t ticks);

// Ticks between 0001-01-01 and 1970-01-01.
inline constexpr std::int64_t kDotnetTicksAtUnixEpoch = 621355968000000000LL;

}  // namespace cr
