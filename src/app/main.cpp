// Entry point: parses the command line and runs the desktop or headless game.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/App.h"
#include "platform/core/StartTimes.h"

#if defined(__SANITIZE_ADDRESS__)
// The leak checker's own list for sanitizer builds, so that a run in the window
// is judged on the game's memory alone: Mesa's GL driver (swrast_dri.so and
// the other *_dri.so or libgallium drivers, kept mapped to the end for this by
// DesktopWindow) and D-Bus (which SDL's video start-up talks to) each leave a
// few blocks of their own allocated at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:_dri.so\nleak:libgallium\nleak:libdbus\n"; }
#endif

int main(int argc, char** argv) {
  cr::starttimes::mark("main");
#if defined(__GLIBC__)
  // Pictures (decoded art, a software GL driver's copies of it) are large
  // blocks that come and go with scenes: each mapped on its own, a freed one
  // goes back to the system at once instead of staying in the heap.
  mallopt(M_MMAP_THRESHOLD, 256 << 10);
#endif
  if (cr::starttimes::enabled()) std::atexit([] { cr::starttimes::mark("exit"); });
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto opts = cr::app::parseOptions(args, error);
  if (!opts) {
    std::cerr << "chillyrolls: " << error << "\n" << cr::app::usage();
    return 2;
  }
  if (opts->help) {
    std::cout << cr::app::usage();
    return 0;
  }
  int rc = cr::app::run(*opts);
  cr::starttimes::mark("run returned");
  return rc;
}
