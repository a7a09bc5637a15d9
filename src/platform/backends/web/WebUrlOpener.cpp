#include "platform/backends/web/WebUrlOpener.h"

#include <emscripten.h>

namespace cr::net {

namespace {
// The address reaches the browser as a string argument, never as code.
// JavaScript bodies: clang-format would split their operators (!== into != =).
// clang-format off
EM_JS(int, chilly_open_url, (const char* url), {
  try {
    // With noopener the browser hands back no window, opened or not: handed over is all we know.
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on
}  // namespace

bool WebUrlOpener::open(const std::string& url) {
  if (!isOpenableUrl(url)) return false;
  return chilly_open_url(url.c_str()) != 0;
}

}  // namespace cr::net
