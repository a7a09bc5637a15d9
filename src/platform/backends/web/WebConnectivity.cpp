/*
 * Reads the browser's online flag through Module.chillyOnline, which all instances on the page
 * share. The first constructor sets it and adds the listeners; later ones return early.
 */
#include "platform/backends/web/WebConnectivity.h"

#include <emscripten.h>

namespace cr::net {

namespace {
// JavaScript bodies: clang-format would split their operators (!== into != =).
// clang-format off
EM_JS(void, chilly_watch_online, (), {
  if (Module.chillyOnline !== undefined) return;
  Module.chillyOnline = navigator.onLine;
  window.addEventListener(
      "online", function() { Module.chillyOnline = true; });
  window.addEventListener(
      "offline", function() { Module.chillyOnline = false; });
});
EM_JS(int, chilly_is_online, (), { return Module.chillyOnline ? 1 : 0; });
// clang-format on
}  // namespace

// Must come before any reading: while the flag is unset, chilly_is_online() returns 0, which means
// NotReachable.
WebConnectivity::WebConnectivity(bool forceOffline) : forceOffline_(forceOffline) { chilly_watch_online(); }

Reachability WebConnectivity::reachability() const {
  if (forceOffline_ || chilly_is_online() == 0) return Reachability::NotReachable;
  return Reachability::ViaLocalArea;
}

}  // namespace cr::net
