// The services of the platform a build runs on: its preference store, HTTP
// client, connection state and URL opener; the languages its user reads and
// the content's read-ahead. Declared here, defined once by each
// platform's backend set (backends/desktop/DesktopServices.cpp,
// backends/web/WebServices.cpp); the build links the set of its platform, so
// the app opens them without naming a platform.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/net/HttpOptions.h"
#include "platform/prefs/PreferenceStore.h"

namespace cr {

struct PlatformServiceOptions {
  std::filesystem::path dataDir;  // where the preferences are kept
  bool offline = false;           // report no connection whatever the network says
  net::HttpOptions http;
  prefs::WarningSink warn;  // what a service could not do (a store that opened in memory, ...)
};

// Fills services.prefs, .http, .connectivity and .urls; leaves the others as they are.
void openPlatformServices(EngineServices& services, const PlatformServiceOptions& options);

// The languages the device asks for, most wanted first: the desktop's locale
// environment, the browser's navigator.languages.
std::vector<std::string> deviceLanguages();

// Asks the system to start reading the content folder's files into its page
// cache, on a thread of its own, so a start after the files dropped out of the
// cache (the first after a boot, or after a long while) reads them in
// parallel rather than one small read at a time as the content check and the
// first scene reach them. Only regular files are touched, and none is read by
// that thread itself: the kernel reads ahead while the start goes on. The
// page's files come with it: there it does nothing.
void prefetchContent(const std::filesystem::path& contentDir);

}  // namespace cr
