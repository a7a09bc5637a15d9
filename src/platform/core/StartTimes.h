// Start-up timing, for measuring where a start spends its time. Quiet unless
// the environment sets CHILLY_START_TIMES: then each mark writes one line to
// stderr, "start: <what> <ms>", the milliseconds since the process was spawned
// when the variable holds the launcher's CLOCK_MONOTONIC time in nanoseconds
// (taken just before the exec), else since the first mark.
#pragma once

namespace cr::starttimes {

bool enabled();
void mark(const char* what);

}  // namespace cr::starttimes
