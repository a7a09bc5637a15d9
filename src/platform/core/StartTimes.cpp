/*
 * Fixes a zero point on the monotonic clock once per process, which every later mark is measured
 * against.
 */
#include "platform/core/StartTimes.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace cr::starttimes {

namespace {
long long nowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct Origin {
  bool on = false;
  long long ns = 0;
  Origin() {
    const char* v = std::getenv("CHILLY_START_TIMES");
    if (!v || !*v) return;
    on = true;
    char* end = nullptr;
    long long given = std::strtoll(v, &end, 10);
    // Only a fully numeric value above 1000000 serves as the zero point; "1" or "yes" just turns
    // timing on, counting from now.
    ns = (end && *end == '\0' && given > 1000000) ? given : nowNs();
  }
};

// Built on first use, so a call to enabled() can also set the zero point.
const Origin& origin() {
  static const Origin o;
  return o;
}
}  // namespace

bool enabled() { return origin().on; }

void mark(const char* what) {
  const Origin& o = origin();
  if (!o.on) return;
  std::fprintf(stderr, "start: %s %.1f\n", what, static_cast<double>(nowNs() - o.ns) / 1e6);
}

}  // namespace cr::starttimes
