/*
 * Tests counters against up to four thresholds and loads such a set from JSON. The loader is
 * driven by kFields, which pairs each key with a member loader and a range, so a new condition
 * needs an entry there as well as a test in met().
 */
#include "menus/DisplayConditions.h"

namespace cr {

bool DisplayConditions::met(const Counters& c) const {
  bool sessions = !useSessionsCount || c.sessions >= minSessionsCount;
  bool events = !useCustomEvents || c.customEvents >= minCustomEvents;
  // The threshold is in minutes and the counter in seconds: a gamePlayTime of 5 is met from 300 s
  // on.
  bool play = !useInGameTime || c.playSeconds >= static_cast<double>(gamePlayTime) * 60.0;
  bool real = !useRealTime || c.hoursSinceOpen >= static_cast<double>(realTime);
  return sessions && events && play && real;
}

namespace {
// The fields of one condition set, loaded by name like a component's.
struct ConditionFields {
  const char* name;
  void (*load)(DisplayConditions&, const json&, LoadContext&);
  Range range = Range::coordinate();  // counts, minutes and hours: none below zero
};
// Taking the member as a template argument gives every field a plain function of the same
// signature, whatever its type, so all fit in one constant table.
template <class F, F DisplayConditions::*M>
void loadMember(DisplayConditions& d, const json& v, LoadContext& ctx) {
  FieldTraits<F>::load(d.*M, v, ctx);
}
// Keys are matched letter for letter, "minSessiosnCount" included; any other spelling is an
// unknown condition.
constexpr ConditionFields kFields[] = {
    {"useSessionsCount", &loadMember<bool, &DisplayConditions::useSessionsCount>},
    {"minSessiosnCount", &loadMember<int, &DisplayConditions::minSessionsCount>, Range::between(0, 1000000)},
    {"useCustomEvents", &loadMember<bool, &DisplayConditions::useCustomEvents>},
    {"minCustomEvents", &loadMember<int, &DisplayConditions::minCustomEvents>, Range::between(0, 1000000)},
    {"useInGameTime", &loadMember<bool, &DisplayConditions::useInGameTime>},
    {"gamePlayTime", &loadMember<int, &DisplayConditions::gamePlayTime>, Range::between(0, 1000000)},
    {"useRealTime", &loadMember<bool, &DisplayConditions::useRealTime>},
    {"realTime", &loadMember<float, &DisplayConditions::realTime>, Range::nonNegative(1000000)},
};
}  // namespace

void FieldTraits<DisplayConditions>::load(DisplayConditions& out, const json& v, LoadContext& ctx) {
  if (!v.is_object()) ctx.fail("expected an object of display conditions, got " + std::string(v.type_name()));
  // Starts from the defaults, so a missing key does not keep an old value of out, and out is
  // assigned only after every key has loaded.
  DisplayConditions read;
  std::string field = ctx.where().field;
  for (auto& [key, value] : v.items()) {
    const ConditionFields* f = nullptr;
    for (auto& k : kFields)
      if (key == k.name) f = &k;
    // Extends the path that errors report, for example "due" to "due.realTime"; the saved name is
    // put back after the loop.
    ctx.where().field = field + "." + key;
    // Relies on fail not returning, since f is dereferenced just below.
    if (!f) ctx.fail("unknown display condition '" + key + "'");
    const json& item = value;  // clang 14 cannot capture a structured binding
    detail::withRange(ctx, f->range, [&] { f->load(read, item, ctx); });
  }
  ctx.where().field = field;
  out = read;
}

}  // namespace cr
