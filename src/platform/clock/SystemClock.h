// The machine's clock; the local offset comes from the process's time zone
// (TZ or the system setting) at each reading, so daylight-saving changes show.
#pragma once

#include "platform/clock/Clock.h"

namespace cr {

class SystemClock final : public Clock {
 public:
  std::chrono::system_clock::time_point utcNow() const override;
  LocalTime localNow() const override;

  // The local reading of a given instant (what localNow() does with now).
  static LocalTime toLocal(std::chrono::system_clock::time_point utc);
};

}  // namespace cr
