// The page's traits (platform/core/PlatformTraits.h): a web page, built
// without threads (no SharedArrayBuffer is needed). Compiled into the engine
// (see CMakeLists.txt).
#include "platform/core/PlatformTraits.h"

namespace cr {

const PlatformTraits& platformTraits() {
  static constexpr PlatformTraits kPage{.threads = false, .webPage = true};
  return kPage;
}

}  // namespace cr
