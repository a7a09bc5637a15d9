// The browser's services: storage flushed to IndexedDB, its fetch,
// navigator.onLine and new tabs.
#include "platform/core/PlatformServices.h"
#include "platform/backends/web/WebConnectivity.h"
#include "platform/backends/web/WebHttpClient.h"
#include "platform/backends/web/WebPreferenceStore.h"
#include "platform/backends/web/WebUrlOpener.h"

namespace cr {

void openPlatformServices(EngineServices& services, const PlatformServiceOptions& o) {
  services.prefs = prefs::openWebPreferenceStore(o.dataDir, o.warn);
  services.http = std::make_unique<net::WebHttpClient>(o.http);
  services.connectivity = std::make_unique<net::WebConnectivity>(o.offline);
  services.urls = std::make_unique<net::WebUrlOpener>();
}

}  // namespace cr
