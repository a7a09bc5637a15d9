// What the engine and the game ask of the platform they run on, answered
// before any service is opened: whether background threads run, and whether
// the game is a web page (which a family can add to a home screen). Defined
// once by each platform's backend set (backends/desktop/DesktopPlatform.cpp,
// backends/web/WebPlatform.cpp); CMake compiles the platform's file into the
// engine, so engine and game code ask here instead of testing the compiler.
#pragma once

namespace cr {

struct PlatformTraits {
  bool threads = true;   // background threads run (the page's build has one thread)
  bool webPage = false;  // the game is a web page, not an installed program
};

// The traits of the platform this build runs on.
const PlatformTraits& platformTraits();

}  // namespace cr
