// The page's answers to what the engine asks of its platform, built into the
// engine (see CMakeLists.txt): its traits (platform/core/PlatformTraits.h), a
// web page built without threads (no SharedArrayBuffer is needed), and how SDL
// is reached (platform/core/SdlLibrary.h): linked into the build, the table
// holds their addresses.
#include <SDL2/SDL_syswm.h>

#include <string>

#include "platform/core/PlatformTraits.h"
#include "platform/core/SdlLibrary.h"

namespace cr {

const PlatformTraits& platformTraits() {
  static constexpr PlatformTraits kPage{.threads = false, .webPage = true};
  return kPage;
}

bool openSdlLibraries(SdlApi& api, std::string&) {
#define CR_SDL_ADDRESS(name) api.name = &::name;
  CR_SDL_FUNCTIONS(CR_SDL_ADDRESS)
#undef CR_SDL_ADDRESS
  api.SDL_GetWindowWMInfo = &::SDL_GetWindowWMInfo;
  return true;
}

}  // namespace cr
