// The desktop's traits (platform/core/PlatformTraits.h): an installed program
// with threads. Compiled into the engine (see CMakeLists.txt).
#include "platform/core/PlatformTraits.h"

namespace cr {

const PlatformTraits& platformTraits() {
  static constexpr PlatformTraits kDesktop{.threads = true, .webPage = false};
  return kDesktop;
}

}  // namespace cr
