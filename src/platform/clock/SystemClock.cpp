/*
 * Reads the machine's time and pairs it with the zone's UTC offset at that instant.
 */
#include "platform/clock/SystemClock.h"

#include <ctime>

namespace cr {

std::chrono::system_clock::time_point SystemClock::utcNow() const { return std::chrono::system_clock::now(); }

LocalTime SystemClock::localNow() const { return toLocal(utcNow()); }

LocalTime SystemClock::toLocal(std::chrono::system_clock::time_point utc) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(utc);
  std::tm tm{};
  LocalTime result;
  result.utc = utc;
  // If the conversion fails, the offset stays zero and local time equals UTC.
  if (localtime_r(&seconds, &tm) != nullptr) result.utcOffset = std::chrono::seconds{tm.tm_gmtoff};
  return result;
}

}  // namespace cr
