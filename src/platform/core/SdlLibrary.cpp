#include "platform/core/SdlLibrary.h"

#include <cstdio>
#include <cstdlib>

namespace cr {

namespace {

struct Opened {
  SdlApi api;
  bool ok = false;
  std::string error;
};

Opened open() {
  Opened o;
  o.ok = openSdlLibraries(o.api, o.error);
  return o;
}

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
