// One set of conditions of the rating prompt's due test. A condition whose
// flag is false always counts as met; all four are evaluated every time.
// Read from content as a JSON object with the field names below (a missing
// field keeps its default, an unknown one fails the load).
#pragma once
#include "platform/content/Schema.h"

namespace cr {

struct DisplayConditions {
  bool useSessionsCount = false;
  int minSessionsCount = 0;  // counted sessions >= this
  bool useCustomEvents = false;
  int minCustomEvents = 0;  // counted custom events >= this
  bool useInGameTime = false;
  int gamePlayTime = 0;  // minutes: stored play time + this run's game time >= this x 60 s
  bool useRealTime = false;
  float realTime = 0;  // hours since the stored open moment >= this

  // The counters the due test compares against.
  struct Counters {
    int sessions = 0;
    int customEvents = 0;
    double playSeconds = 0;
    double hoursSinceOpen = 0;
  };
  bool met(const Counters& c) const;
};

template <>
struct FieldTraits<DisplayConditions> {
  static void load(DisplayConditions& out, const json& v, LoadContext& ctx);
  static void remap(DisplayConditions&, const RemapTable&) {}
};

}  // namespace cr
