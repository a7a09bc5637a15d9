/*
 * Reads and writes the rating prompt's counters in the preference store and keeps no state of its
 * own. MarkAsSeen wipes the counters, so a caller that may have to undo a display takes ReadSeen
 * first and hands the result to RestoreSeen later. The open moment passes through encodeLocalTicks
 * when written and decodeTicks when read.
 */
#include "menus/SaveValues.h"

#include <charconv>

#include "platform/clock/Clock.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"

namespace cr {

namespace {
constexpr std::uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFULL;
constexpr std::uint64_t kKindLocal = 2;
constexpr std::uint64_t kKindUtc = 1;
constexpr std::int64_t kMaxTicks = 3155378975999999999LL;  // 9999-12-31 23:59:59.9999999
constexpr double kTicksPerHour = 36000000000.0;

std::int64_t localTicksNow(Engine& e) { return dotnetTicks(e.clock().localNow()); }
std::int64_t utcOffsetTicks(Engine& e) {
  return std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(
             e.clock().localNow().utcOffset)
      .count();
}
}  // namespace

// The local kind sets the top bit, so the result is negative as a signed number: 0 ticks becomes
// -9223372036854775808. The stored text therefore starts with a minus sign.
std::int64_t SaveValues::encodeLocalTicks(std::int64_t localTicks) {
  auto bits = (static_cast<std::uint64_t>(localTicks) & kTicksMask) | (kKindLocal << 62);
  return static_cast<std::int64_t>(bits);
}

std::optional<std::int64_t> SaveValues::decodeTicks(const std::string& text, std::int64_t utcOffset) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be one number: trailing characters leave ptr short of end, and an empty
  // text is refused too.
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  auto bits = static_cast<std::uint64_t>(value);
  auto ticks = static_cast<std::int64_t>(bits & kTicksMask);
  // The mask leaves room for values beyond the largest date, so this test still matters: "-1" has
  // all bits set and is refused here.
  if (ticks > kMaxTicks) return std::nullopt;
  // Only the UTC kind is shifted; ticks of the other kinds are returned as they stand.
  if ((bits >> 62) == kKindUtc) ticks += utcOffset;
  return ticks;
}

void SaveValues::IncreaseNumberOfSessions(Engine& e) { e.prefs().setInt(kSessions, GetNumberOfSessions(e) + 1); }
int SaveValues::GetNumberOfSessions(Engine& e) { return e.prefs().getInt(kSessions, 0); }
int SaveValues::IsFirstShow(Engine& e) { return e.prefs().getInt(kFirstShow, kNeverShown); }

void SaveValues::MarkAsSeen(Engine& e) {
  auto& p = e.prefs();
  p.setInt(kFirstShow, kShownOnce);
  p.setInt(kEvents, 0);
  p.setInt(kSessions, 0);
  p.setFloat(kTimeSinceStart, 0.0f);
  // The reset must be forced, because a readable open time would otherwise be kept.
  SetOpenTime(e, true);
}

SaveValues::Seen SaveValues::ReadSeen(Engine& e) {
  auto& p = e.prefs();
  Seen s;
  s.firstShow = p.getInt(kFirstShow, kNeverShown);
  s.events = p.getInt(kEvents, 0);
  s.sessions = p.getInt(kSessions, 0);
  s.playSeconds = p.getFloat(kTimeSinceStart, 0.0f);
  if (p.hasKey(kTimeSinceOpen)) s.openTime = p.getString(kTimeSinceOpen);
  return s;
}

void SaveValues::RestoreSeen(Engine& e, const Seen& seen) {
  auto& p = e.prefs();
  p.setInt(kFirstShow, seen.firstShow);
  p.setInt(kEvents, seen.events);
  p.setInt(kSessions, seen.sessions);
  p.setFloat(kTimeSinceStart, seen.playSeconds);
  // A missing open time is restored by deleting the key, so hasKey answers false again as before
  // the display.
  if (seen.openTime) p.setString(kTimeSinceOpen, *seen.openTime);
  else p.deleteKey(kTimeSinceOpen);
}

void SaveValues::MarkAsUnseen(Engine& e) { e.prefs().setInt(kFirstShow, kNeverShown); }
void SaveValues::NeverShowPopup(Engine& e) { e.prefs().setInt(kFirstShow, kNeverAgain); }
void SaveValues::IncreaseNumberOfCustomEvents(Engine& e) { e.prefs().setInt(kEvents, GetNumberOfCustomEvents(e) + 1); }
int SaveValues::GetNumberOfCustomEvents(Engine& e) { return e.prefs().getInt(kEvents, 0); }

void SaveValues::AddTimeFromStart(Engine& e, float seconds) {
  e.prefs().setFloat(kTimeSinceStart, GetTimeSinceStart(e) + seconds);
}
float SaveValues::GetTimeSinceStart(Engine& e) { return e.prefs().getFloat(kTimeSinceStart, 0.0f); }

double SaveValues::GetTimeSinceOpen(Engine& e) {
  if (!e.prefs().hasKey(kTimeSinceOpen)) return 0;
  auto stored = decodeTicks(e.prefs().getString(kTimeSinceOpen), utcOffsetTicks(e));
  if (!stored) {
    e.log().warning(std::string("Rate Popup: unreadable ") + kTimeSinceOpen + " value, counted as 0 hours");
    return 0;
  }
  // The result keeps fractions: 54000000000 ticks apart gives 1.5 hours.
  return static_cast<double>(localTicksNow(e) - *stored) / kTicksPerHour;
}

void SaveValues::SetOpenTime(Engine& e, bool reset) {
  auto& p = e.prefs();
  // Only readability matters here and the decoded ticks are dropped, so an offset of 0 will do.
  bool readable = p.hasKey(kTimeSinceOpen) && decodeTicks(p.getString(kTimeSinceOpen), 0).has_value();
  if (readable && !reset) return;
  p.setString(kTimeSinceOpen, std::to_string(encodeLocalTicks(localTicksNow(e))));
}

}  // namespace cr
