#include "platform/core/SdlLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <type_traits>

#ifdef __EMSCRIPTEN__
#include <SDL2/SDL_syswm.h>
#else
#include <dlfcn.h>
#endif

namespace cr {

namespace {

struct Opened {
  SdlApi api;
  bool ok = false;
  std::string error;
};

#ifdef __EMSCRIPTEN__
Opened open() {
  Opened o;
#define CR_SDL_ADDRESS(name) o.api.name = &::name;
  CR_SDL_FUNCTIONS(CR_SDL_ADDRESS)
#undef CR_SDL_ADDRESS
  o.api.SDL_GetWindowWMInfo = &::SDL_GetWindowWMInfo;
  o.ok = true;
  return o;
}
#else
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

Opened open() {
  Opened o;
  void* handles[std::size(kLibraries)] = {};
  for (size_t i = 0; i < std::size(kLibraries); ++i) {
    handles[i] = dlopen(kLibraries[i].file, RTLD_NOW | RTLD_LOCAL);
    if (handles[i] == nullptr) {
      const char* e = dlerror();
      o.error = std::string("cannot load ") + kLibraries[i].what + ": " + (e ? e : "not found");
      return o;
    }
  }
  // Each function is looked up in the four libraries; each is defined in one.
  auto bind = [&](auto& fn, const char* symbol) {
    for (void* h : handles)
      if (void* p = dlsym(h, symbol)) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)> >(p);
        return;
      }
    if (o.error.empty()) o.error = std::string("the SDL2 libraries have no ") + symbol;
  };
#define CR_SDL_BIND(name) bind(o.api.name, #name);
  CR_SDL_FUNCTIONS(CR_SDL_BIND)
#undef CR_SDL_BIND
  bind(o.api.SDL_GetWindowWMInfo, "SDL_GetWindowWMInfo");
  o.ok = o.error.empty();
  return o;
}
#endif

// Opened once, by whichever thread comes first; never destroyed, since threads
// of the libraries themselves (the mixer's) may still call in while the process exits.
const Opened& opened() {
  static const Opened* o = new Opened(open());
  return *o;
}

}  // namespace

const SdlApi* sdlApi(std::string* error) {
  const Opened& o = opened();
  if (!o.ok && error) *error = o.error;
  return o.ok ? &o.api : nullptr;
}

std::mutex& sdlSetupLock() {
  static std::mutex* m = new std::mutex;  // never destroyed: the mixer's thread may still be there at exit
  return *m;
}

const SdlApi& sdlLib() {
  const Opened& o = opened();
  if (!o.ok) {
    std::fprintf(stderr, "chillyrolls: SDL used without being opened: %s\n", o.error.c_str());
    std::abort();
  }
  return o.api;
}

}  // namespace cr
