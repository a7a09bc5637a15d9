// The desktop's services: the SQLite preference file, libcurl, the network
// interfaces' state and xdg-open; the locale environment's languages.
#include "platform/core/PlatformServices.h"
#include "platform/backends/desktop/CurlHttpClient.h"
#include "platform/backends/desktop/DesktopConnectivity.h"
#include "platform/backends/desktop/DesktopUrlOpener.h"
#include "platform/backends/sqlite/OpenPreferenceStore.h"
#include "platform/lang/Locale.h"

#include <cstdlib>

namespace cr {

void openPlatformServices(EngineServices& services, const PlatformServiceOptions& o) {
  services.prefs = prefs::openPreferenceStore(o.dataDir, o.warn);
  services.http = std::make_unique<net::CurlHttpClient>(o.http);
  services.connectivity = std::make_unique<net::DesktopConnectivity>(o.offline);
  services.urls = std::make_unique<net::DesktopUrlOpener>();
}

std::vector<std::string> deviceLanguages() {
  return lang::desktopLanguages([](const char* name) { return std::getenv(name); });
}

}  // namespace cr
