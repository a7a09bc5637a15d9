/*
 * Holds an instant and an offset that change only on request.
 */
#include "platform/clock/ManualClock.h"

namespace cr {

ManualClock::ManualClock() : utc_(std::chrono::sys_days{std::chrono::year{2000} / 1 / 1}) {}

ManualClock::ManualClock(std::chrono::system_clock::time_point utc, std::chrono::seconds utcOffset)
    : utc_(utc), offset_(utcOffset) {}

// With an offset of +2 h, a wall time of 12:00 stores 10:00 UTC.
void ManualClock::setLocal(LocalWallTime wall) {
  utc_ = std::chrono::system_clock::time_point{wall.time_since_epoch() - offset_};
}

void ManualClock::advanceHours(double hours) {
  utc_ += std::chrono::round<std::chrono::system_clock::duration>(std::chrono::duration<double, std::ratio<3600>>{hours});
}

}  // namespace cr
