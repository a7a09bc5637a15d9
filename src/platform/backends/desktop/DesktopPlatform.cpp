// The desktop's answers to what the engine asks of its platform, built into
// the engine (see CMakeLists.txt): its traits (platform/core/PlatformTraits.h),
// an installed program with threads, and how SDL is reached
// (platform/core/SdlLibrary.h): its four libraries opened at run time.
#include <dlfcn.h>

#include <iterator>
#include <string>
#include <type_traits>

#include "platform/core/PlatformTraits.h"
#include "platform/core/SdlLibrary.h"

namespace cr {

const PlatformTraits& platformTraits() {
  static constexpr PlatformTraits kDesktop{.threads = true, .webPage = false};
  return kDesktop;
}

namespace {

// The libraries' files, by the names their packages install for programs that
// link them (their ABI names), SDL2 first: the others need it.
struct LibraryFile {
  const char* file;
  const char* what;
};
constexpr LibraryFile kLibraries[] = {{"libSDL2-2.0.so.0", "SDL2"},
                                      {"libSDL2_image-2.0.so.0", "SDL2_image"},
                                      {"libSDL2_mixer-2.0.so.0", "SDL2_mixer"},
                                      {"libSDL2_ttf-2.0.so.0", "SDL2_ttf"}};

}  // namespace

bool openSdlLibraries(SdlApi& api, std::string& error) {
  void* handles[std::size(kLibraries)] = {};
  for (size_t i = 0; i < std::size(kLibraries); ++i) {
    handles[i] = dlopen(kLibraries[i].file, RTLD_NOW | RTLD_LOCAL);
    if (handles[i] == nullptr) {
      const char* e = dlerror();
      error = std::string("cannot load ") + kLibraries[i].what + ": " + (e ? e : "not found");
      return false;
    }
  }
  // Each function is looked up in the four libraries; each is defined in one.
  auto bind = [&](auto& fn, const char* symbol) {
    for (void* h : handles)
      if (void* p = dlsym(h, symbol)) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)> >(p);
        return;
      }
    if (error.empty()) error = std::string("the SDL2 libraries have no ") + symbol;
  };
#define CR_SDL_BIND(name) bind(api.name, #name);
  CR_SDL_FUNCTIONS(CR_SDL_BIND)
#undef CR_SDL_BIND
  bind(api.SDL_GetWindowWMInfo, "SDL_GetWindowWMInfo");
  return error.empty();
}

}  // namespace cr
