/*
 * Checks the stored counters behind the rating prompt (sessions, custom events, play time, hours
 * since the open time, seen state) and the conditions that compare such counters with limits. Most
 * tests boot a game on a fresh StoreDir, call SaveValues with its engine and read the result back
 * through the getters or the raw preference. A second boot on the same StoreDir stands for an app
 * restart, so what it reads must come from the store. The date decoding and the conditions are
 * plain calculations and need no engine.
 */
#include <gtest/gtest.h>

#include "RatePromptFixture.h"
#include "menus/DisplayConditions.h"
#include "menus/SaveValues.h"
#include "platform/core/Engine.h"

using namespace cr;
using namespace crtest;

namespace {
// 2026-03-10 09:00 as local ticks (UTC 08:00 at UTC+1).
std::int64_t localTicksAtStart() {
  using namespace std::chrono;
  // A change to testUtcStart or to the offset in bootGame needs the same change here.
  return dotnetTicks(LocalWallTime{(sys_days{2026y / 3 / 10} + 9h).time_since_epoch()});
}
}  // namespace

TEST(SaveValues, OpenTimeIsStoredAsLocalBinaryDateInDecimal) {
  // 2020-01-01 00:00 local: ticks 637134336000000000, top bits "10" (local kind),
  // so the signed value is negative.
  EXPECT_EQ(SaveValues::encodeLocalTicks(637134336000000000LL), -8586237700854775808LL);

  TempContent c;
  StoreDir store;
  auto b = bootGame(c.dir(), store);
  SaveValues::SetOpenTime(b.engine(), false);
  std::string stored = b.engine().prefs().getString("TimeSinceOpen");
  EXPECT_EQ(stored, std::to_string(SaveValues::encodeLocalTicks(localTicksAtStart())));
  EXPECT_EQ(stored.front(), '-');
}

TEST(SaveValues, StoredOpenTimesOfEveryKindReadBack) {
  const std::int64_t ticks = 637134336000000000LL;
  // One tick is 100 ns, so an hour is 3600 * 10,000,000 ticks.
  const std::int64_t hour = 36000000000LL;
  struct Case {
    std::string text;
    std::optional<std::int64_t> local;
  } cases[] = {
      {std::to_string(SaveValues::encodeLocalTicks(ticks)), ticks},                    // local kind
      {std::to_string(ticks), ticks},                                                  // unspecified kind
      {std::to_string(static_cast<std::int64_t>(ticks | (1LL << 62))), ticks + hour},  // UTC kind, shown at UTC+1
      {"", std::nullopt},
      {"12 hours", std::nullopt},
      {"637134336000000000x", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {std::to_string(3155378976000000000LL), std::nullopt},  // past the year 9999
  };
  // Only the UTC kind has the offset added; the other two kinds count as local already. Text that
  // is empty, has trailing characters, does not fit 64 bits or lies past the last valid date gives
  // no value instead of a wrong one.
  for (auto& c : cases) EXPECT_EQ(SaveValues::decodeTicks(c.text, hour), c.local) << "'" << c.text << "'";
}

TEST(SaveValues, HoursSinceOpenFollowTheClockAndResetOnlyWhenAsked) {
  TempContent c;
  StoreDir store;
  auto b = bootGame(c.dir(), store);
  Engine& e = b.engine();
  EXPECT_EQ(SaveValues::GetTimeSinceOpen(e), 0.0);  // nothing stored
  SaveValues::SetOpenTime(e, false);
  b.clock->advanceHours(5.5);
  EXPECT_NEAR(SaveValues::GetTimeSinceOpen(e), 5.5, 1e-9);
  SaveValues::SetOpenTime(e, false);  // kept: it is already there
  EXPECT_NEAR(SaveValues::GetTimeSinceOpen(e), 5.5, 1e-9);
  b.clock->advanceHours(1);
  SaveValues::SetOpenTime(e, true);
  EXPECT_NEAR(SaveValues::GetTimeSinceOpen(e), 0.0, 1e-9);
  // A change of time zone moves the local clock and so the count (local times are compared).
  b.clock->setUtcOffset(std::chrono::hours(3));
  // The offset goes from 1 to 3 hours while no time passes, so the count reads 2.
  EXPECT_NEAR(SaveValues::GetTimeSinceOpen(e), 2.0, 1e-9);
}

TEST(SaveValues, UnreadableOpenTimeCountsAsZeroAndIsReplaced) {
  TempContent c;
  StoreDir store;
  auto b = bootGame(c.dir(), store);
  Engine& e = b.engine();
  e.prefs().setString("TimeSinceOpen", "yesterday");
  EXPECT_EQ(SaveValues::GetTimeSinceOpen(e), 0.0);
  // Looks at the newest log line, so it must directly follow the read that logs the warning.
  EXPECT_EQ(e.log().lines().back().level, LogLevel::Warning);
  // Without the reset flag a readable time is kept, but this one cannot be read and is
  // overwritten; otherwise the count would stay at 0 for good.
  SaveValues::SetOpenTime(e, false);
  b.clock->advanceHours(2);
  EXPECT_NEAR(SaveValues::GetTimeSinceOpen(e), 2.0, 1e-9);
}

TEST(SaveValues, MarkAsSeenRestartsEveryCounterAndTheStoreKeepsThem) {
  TempContent c;
  StoreDir store;
  {
    auto b = bootGame(c.dir(), store);
    Engine& e = b.engine();
    EXPECT_EQ(SaveValues::IsFirstShow(e), 0);
    EXPECT_EQ(SaveValues::GetNumberOfSessions(e), 0);
    EXPECT_EQ(SaveValues::GetTimeSinceStart(e), 0.0f);
    SaveValues::IncreaseNumberOfSessions(e);
    SaveValues::IncreaseNumberOfCustomEvents(e);
    SaveValues::IncreaseNumberOfCustomEvents(e);
    SaveValues::AddTimeFromStart(e, 30.5f);
    SaveValues::AddTimeFromStart(e, 10.0f);
    SaveValues::SetOpenTime(e, false);
    b.clock->advanceHours(3);
  }
  {
    // The block above has ended, so the first engine and its store are gone. The clock is not
    // stored, so the new one must be started three hours later by hand to give the 3.0 below.
    auto b = bootGame(c.dir(), store, testUtcStart() + std::chrono::hours(3));
    Engine& e = b.engine();
    EXPECT_EQ(SaveValues::GetNumberOfSessions(e), 1);
    EXPECT_EQ(SaveValues::GetNumberOfCustomEvents(e), 2);
    EXPECT_FLOAT_EQ(SaveValues::GetTimeSinceStart(e), 40.5f);
    EXPECT_NEAR(SaveValues::GetTimeSinceOpen(e), 3.0, 1e-9);
    // Moves the seen state from 0 to 1, clears the three counters and sets the open time to now,
    // so a new round of waiting begins.
    SaveValues::MarkAsSeen(e);
    EXPECT_EQ(SaveValues::IsFirstShow(e), 1);
    EXPECT_EQ(SaveValues::GetNumberOfSessions(e), 0);
    EXPECT_EQ(SaveValues::GetNumberOfCustomEvents(e), 0);
    EXPECT_EQ(SaveValues::GetTimeSinceStart(e), 0.0f);
    EXPECT_NEAR(SaveValues::GetTimeSinceOpen(e), 0.0, 1e-9);
    // State 2 stands for never showing again; MarkAsUnseen leads back from it to 0.
    SaveValues::NeverShowPopup(e);
    EXPECT_EQ(SaveValues::IsFirstShow(e), 2);
    SaveValues::MarkAsUnseen(e);
    EXPECT_EQ(SaveValues::IsFirstShow(e), 0);
  }
}

TEST(DisplayConditions, EachConditionCountsOnlyWhenItsFlagIsSet) {
  DisplayConditions all;
  all.useSessionsCount = all.useCustomEvents = all.useInGameTime = all.useRealTime = true;
  all.minSessionsCount = 3;
  all.minCustomEvents = 2;
  all.gamePlayTime = 5;  // minutes
  all.realTime = 24;     // hours
  // Play time is counted in seconds but its limit is in minutes, so 5 minutes are met at exactly
  // 300.0.
  DisplayConditions::Counters enough{3, 2, 300.0, 24.0};
  struct Case {
    const char* what;
    DisplayConditions::Counters counters;
    bool met;
  } cases[] = {
      {"every value exactly at its limit", enough, true},
      {"one session short", {2, 2, 300.0, 24.0}, false},
      {"one event short", {3, 1, 300.0, 24.0}, false},
      {"a moment of play short", {3, 2, 299.9, 24.0}, false},
      {"a moment of real time short", {3, 2, 300.0, 23.99}, false},
  };
  for (auto& c : cases) EXPECT_EQ(all.met(c.counters), c.met) << c.what;

  DisplayConditions none = all;  // same limits, no flags: nothing can fail
  none.useSessionsCount = none.useCustomEvents = none.useInGameTime = none.useRealTime = false;
  EXPECT_TRUE(none.met({0, 0, 0, 0}));
  DisplayConditions onlyPlay = none;
  onlyPlay.useInGameTime = true;
  // The other counters are far above their limits but cannot make up for the missing second of
  // play.
  EXPECT_FALSE(onlyPlay.met({100, 100, 299, 1000}));
  EXPECT_TRUE(onlyPlay.met({0, 0, 300, 0}));
}
