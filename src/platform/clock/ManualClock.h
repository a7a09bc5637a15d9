// A clock that shows what it is told: tests set an instant and a UTC offset
// and move it forward or back. Starts at 2000-01-01T00:00:00 UTC, offset 0.
#pragma once

#include "platform/clock/Clock.h"

namespace cr {

class ManualClock final : public Clock {
 public:
  ManualClock();
  explicit ManualClock(std::chrono::system_clock::time_point utc, std::chrono::seconds utcOffset = {});

  std::chrono::system_clock::time_point utcNow() const override { return utc_; }
  LocalTime localNow() const override { return LocalTime{utc_, offset_}; }

  void set(std::chrono::system_clock::time_point utc) { utc_ = utc; }
  // Sets the instant so that the local clock reads `wall` under the current offset.
  void setLocal(LocalWallTime wall);
  void setUtcOffset(std::chrono::seconds offset) { offset_ = offset; }
  void advance(std::chrono::system_clock::duration by) { utc_ += by; }
  void advanceHours(double hours);

 private:
  std::chrono::system_clock::time_point utc_;
  std::chrono::seconds offset_{0};
};

}  // namespace cr
