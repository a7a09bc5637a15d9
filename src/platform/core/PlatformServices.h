// The services of the platform a build runs on: its preference store, HTTP
// client, connection state and URL opener, and the languages its user reads. Declared here, defined once by each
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

}  // namespace cr
