/*
 * Makes rules for content values, as functions the loader calls after it has read a field or a
 * hook argument. A rule gives back an empty string when the value passes, or else the error text,
 * which the loader raises with the place. The scene rules ask the engine for its build order at
 * the time of the check and keep no list of their own.
 */
#include "platform/content/Checks.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace cr::checks {

namespace {
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}
}  // namespace

ValueCheck oneOf(std::vector<std::string> names, std::string what) {
  // The rule outlives this call, so it owns its names and label.
  return [names = std::move(names), what = std::move(what)](const json& v, LoadContext&) -> std::string {
    if (!v.is_string()) return {};  // the kind was checked as the value was read
    const std::string s = v.get<std::string>();
    if (std::find(names.begin(), names.end(), s) != names.end()) return {};
    return "unknown " + what + " '" + s + "' (one of: " + listed(names) + ")";
  };
}

ValueCheck sceneOfTheBuild() {
  return [](const json& v, LoadContext& ctx) -> std::string {
    if (!v.is_string() || v.get<std::string>().empty()) return {};
    const auto& order = ctx.engine().buildOrder();
    const std::string s = v.get<std::string>();
    if (std::find(order.begin(), order.end(), s) != order.end()) return {};
    return "no scene '" + s + "' in the build order (" + listed(order) + ")";
  };
}

ValueCheck sceneIndexOfTheBuild() {
  return [](const json& v, LoadContext& ctx) -> std::string {
    if (!v.is_number_integer()) return {};
    const auto count = static_cast<long long>(ctx.engine().buildOrder().size());
    const long long i = v.get<long long>();
    // With three scenes, 0 to 2 pass, while -1 and 3 are refused.
    if (i >= 0 && i < count) return {};
    return "build index " + std::to_string(i) + " names no scene (the build order has " + std::to_string(count) + ")";
  };
}

}  // namespace cr::checks
