// Calendar clocks: ticks since 0001-01-01 of local wall times, local readings
// under an offset, the manual clock's moves and the system clock's zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/clock/ManualClock.h"
#include "platform/clock/SystemClock.h"

namespace cr {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// A local_days value carries no zone, so the sum is a plain wall reading with no offset applied.
// Leaving out t means midnight.
LocalWallTime wallAt(year_month_day d, system_clock::duration t = {}) { return LocalWallTime{local_days{d}} + t; }

// A tick is 100 ns, so the 1969 case, one second before 1970, is 10000000 ticks lower. The 2262
// date is near the limit of 64-bit nanoseconds since 1970; counting nanoseconds from year 1 would
// overflow long before it.
TEST(DotnetTicks, OfKnownWallTimesAndBack) {
  const struct {
    LocalWallTime wall;
    std::int64_t ticks;
  } cases[] = {
      {wallAt(2000y / 1 / 1), 630822816000000000LL},
      {wallAt(1970y / 1 / 1), 621355968000000000LL},
      {wallAt(2024y / 2 / 29, 13h + 45min + 30s + 123456us), 638448111301234560LL},
      {wallAt(1969y / 12 / 31, 23h + 59min + 59s), 621355967990000000LL},
      {wallAt(2262y / 4 / 11), 713588832000000000LL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dotnetTicks(c.wall), c.ticks);
    EXPECT_EQ(fromDotnetTicks(c.ticks), c.wall);
  }
  // Parts of a tick round down, before 1970 too.
  EXPECT_EQ(dotnetTicks(wallAt(2000y / 1 / 1, 99ns)), 630822816000000000LL);
  EXPECT_EQ(dotnetTicks(wallAt(2000y / 1 / 1, 100ns)), 630822816000000001LL);
  // One nanosecond before 1970 belongs to the tick before. Rounding towards zero would give
  // 621355968000000000 instead.
  EXPECT_EQ(dotnetTicks(wallAt(1970y / 1 / 1) - 1ns), 621355967999999999LL);
}

TEST(LocalTime, OffsetMovesTheWallTimeAcrossMidnightBothWays) {
  const struct {
    sys_days utcDay;
    system_clock::duration utcTime;
    seconds offset;
    year_month_day localDate;
    system_clock::duration localTime;
  } cases[] = {
      {sys_days{2023y / 12 / 31}, 23h + 30min, 2h, 2024y / 1 / 1, 1h + 30min},
      {sys_days{2024y / 1 / 1}, 3h, -5h, 2023y / 12 / 31, 22h},
      {sys_days{2024y / 3 / 1}, 0h, -1s, 2024y / 2 / 29, 23h + 59min + 59s},
      {sys_days{2024y / 6 / 15}, 12h, 5h + 45min, 2024y / 6 / 15, 17h + 45min},
  };
  for (const auto& c : cases) {
    const LocalTime t{c.utcDay + c.utcTime, c.offset};
    EXPECT_EQ(t.date(), c.localDate);
    EXPECT_EQ(t.timeOfDay().to_duration(), c.localTime);
    // Ticks of a LocalTime count its wall reading, not its UTC instant.
    EXPECT_EQ(dotnetTicks(t), dotnetTicks(wallAt(c.localDate, c.localTime)));
  }
}

TEST(ManualClock, StartsAt2000AndMovesByHours) {
  ManualClock clock;
  EXPECT_EQ(clock.utcNow(), sys_days{2000y / 1 / 1});
  EXPECT_EQ(dotnetTicks(clock.localNow()), 630822816000000000LL);

  clock.setUtcOffset(2h);
  EXPECT_EQ(clock.localNow().timeOfDay().to_duration(), 2h) << "the offset moves only the local reading";
  EXPECT_EQ(clock.utcNow(), sys_days{2000y / 1 / 1});

  const std::int64_t before = dotnetTicks(clock.localNow());
  clock.advanceHours(25.5);
  // 25.5 hours written as 255 / 10 keeps the sum in integers: 918000000000 ticks.
  EXPECT_EQ(dotnetTicks(clock.localNow()) - before, 255LL * 36000000000LL / 10);
  EXPECT_EQ(clock.localNow().date(), 2000y / 1 / 2);
  // The local reading goes from 2 January 03:30 back to 31 December 03:30, which is 01:30 UTC.
  clock.advanceHours(-48);
  EXPECT_EQ(clock.localNow().date(), 1999y / 12 / 31);
  clock.advance(30min);
  EXPECT_EQ(clock.utcNow(), sys_days{1999y / 12 / 31} + 1h + 30min + 30min);

  clock.setLocal(wallAt(2024y / 5 / 1, 9h));
  // setLocal takes the offset already set into account: 09:00 at +2h is 07:00 UTC.
  EXPECT_EQ(clock.utcNow(), sys_days{2024y / 5 / 1} + 7h);
  EXPECT_EQ(clock.localNow().wall(), wallAt(2024y / 5 / 1, 9h));
}

// Sets TZ for one test and restores it.
class ScopedTimeZone {
 public:
  // The old value is copied before setenv, which may invalidate the pointer from getenv. tzset
  // makes the C library read TZ again. The variable belongs to the whole process, so no other
  // thread should use local time meanwhile.
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Empty means TZ was not set at all, in which case the destructor removes it again.
  std::optional<std::string> saved_;
};

TEST(SystemClock, LocalReadingFollowsTheZoneAndItsSummerTime) {
  // A POSIX rule needs no zone database. Its sign is reversed, so CET-1 is one hour ahead of UTC.
  ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const auto winter = sys_days{2024y / 1 / 15} + 12h;
  const auto summer = sys_days{2024y / 7 / 15} + 23h + 30min;
  EXPECT_EQ(SystemClock::toLocal(winter).utcOffset, 1h);
  EXPECT_EQ(SystemClock::toLocal(summer).utcOffset, 2h);
  // 23:30 UTC plus 2h is 01:30 on the next day.
  EXPECT_EQ(SystemClock::toLocal(summer).date(), 2024y / 7 / 16);
  EXPECT_EQ(SystemClock::toLocal(summer).utc, summer);

  SystemClock clock;
  const auto a = system_clock::now();
  const LocalTime now = clock.localNow();
  const auto b = system_clock::now();
  EXPECT_LE(a, now.utc);
  EXPECT_LE(now.utc, b);
  // Either offset is right, depending on the time of year the test runs.
  EXPECT_TRUE(now.utcOffset == 1h || now.utcOffset == 2h);
}

}  // namespace
}  // namespace cr
