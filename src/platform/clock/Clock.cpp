/*
 * Splits local wall times into date and time of day, and converts them to and from 100-ns ticks.
 */
#include "platform/clock/Clock.h"

namespace cr {

namespace {
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
}

// Floors so that times before 1970 keep their own day: one hour before the epoch is 1969-12-31,
// where truncation would give 1970-01-01.
std::chrono::year_month_day LocalTime::date() const {
  return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(wall())};
}

std::chrono::hh_mm_ss<std::chrono::system_clock::duration> LocalTime::timeOfDay() const {
  const LocalWallTime w = wall();
  return std::chrono::hh_mm_ss<std::chrono::system_clock::duration>{w - std::chrono::floor<std::chrono::days>(w)};
}

std::int64_t dotnetTicks(LocalWallTime wall) {
  return std::chrono::floor<Ticks>(wall.time_since_epoch()).count() + kDotnetTicksAtUnixEpoch;
}

LocalWallTime fromDotnetTicks(std::int64_t ticks) {
  return LocalWallTime{
      std::chrono::duration_cast<std::chrono::system_clock::duration>(Ticks{ticks - kDotnetTicksAtUnixEpoch})};
}

}  // namespace cr
