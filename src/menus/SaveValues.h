// The rating prompt's counters in the preference store, all static: sessions,
// custom events, the "FirstShow" state, the play time of earlier runs and the
// moment the counters were last reset. Each getter returns the key's absent
// value (0, or 0 hours) when the key is missing.
//
// "TimeSinceOpen" holds a local date and time as a signed 64-bit binary date
// value, written in decimal: 100-ns ticks since 0001-01-01 00:00 in the low 62
// bits and the kind in the top two (0 unspecified, 1 UTC, 2 local), so values
// written by earlier versions of the game stay readable. This game writes the
// local kind.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace cr {

class Engine;

class SaveValues {
 public:
  static constexpr const char* kSessions = "NrOfSessions";
  static constexpr const char* kEvents = "NrOfEvents";
  static constexpr const char* kFirstShow = "FirstShow";
  static constexpr const char* kTimeSinceStart = "TimeSinceStart";
  static constexpr const char* kTimeSinceOpen = "TimeSinceOpen";

  // "FirstShow" values.
  static constexpr int kNeverShown = 0;
  static constexpr int kShownOnce = 1;
  static constexpr int kNeverAgain = 2;

  static void IncreaseNumberOfSessions(Engine& e);
  static int GetNumberOfSessions(Engine& e);
  static int IsFirstShow(Engine& e);  // the "FirstShow" value
  // The prompt was displayed: "FirstShow" 1, the counters and play time back to
  // 0 and the open time reset to now.
  static void MarkAsSeen(Engine& e);
  // What a display resets, read before it, so that a display whose answer came
  // to nothing (a grown-up check not passed) can be undone as if never shown.
  struct Seen {
    int firstShow = kNeverShown;
    int events = 0;
    int sessions = 0;
    float playSeconds = 0;
    std::optional<std::string> openTime;
  };
  static Seen ReadSeen(Engine& e);
  static void RestoreSeen(Engine& e, const Seen& seen);
  static void MarkAsUnseen(Engine& e);
  static void NeverShowPopup(Engine& e);
  static void IncreaseNumberOfCustomEvents(Engine& e);
  static int GetNumberOfCustomEvents(Engine& e);
  static void AddTimeFromStart(Engine& e, float seconds);
  static float GetTimeSinceStart(Engine& e);
  // Hours from the stored open moment to the current local time; 0 when no
  // (readable) moment is stored.
  static double GetTimeSinceOpen(Engine& e);
  // Writes the current local time when the key is missing, unreadable, or
  // `reset` is true.
  static void SetOpenTime(Engine& e, bool reset);

  // The binary date value form.
  static std::int64_t encodeLocalTicks(std::int64_t localTicks);
  // Local ticks of a stored text; `utcOffsetTicks` converts a value of the UTC
  // kind. Empty for text that is not such a value.
  static std::optional<std::int64_t> decodeTicks(const std::string& text, std::int64_t utcOffsetTicks);
};

}  // namespace cr
