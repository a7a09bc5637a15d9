// The browser's services: storage flushed to IndexedDB, its fetch,
// navigator.onLine and new tabs; navigator.languages; no read-ahead (the
// page's files come with it).
#include "platform/core/PlatformServices.h"
#include "platform/backends/web/WebConnectivity.h"
#include "platform/backends/web/WebHttpClient.h"
#include "platform/backends/web/WebPreferenceStore.h"
#include "platform/backends/web/WebUrlOpener.h"

#include <emscripten.h>

#include <cstdlib>

namespace cr {

void openPlatformServices(EngineServices& services, const PlatformServiceOptions& o) {
  services.prefs = prefs::openWebPreferenceStore(o.dataDir, o.warn);
  services.http = std::make_unique<net::WebHttpClient>(o.http);
  services.connectivity = std::make_unique<net::WebConnectivity>(o.offline);
  services.urls = std::make_unique<net::WebUrlOpener>();
}

std::vector<std::string> deviceLanguages() {
  // navigator.languages, most wanted first, as one comma-separated string.
  char* list = reinterpret_cast<char*>(EM_ASM_INT({
    var l = (navigator.languages && navigator.languages.length) ? navigator.languages : [navigator.language || ""];
    return stringToNewUTF8(Array.prototype.join.call(l, ","));
  }));
  std::vector<std::string> out;
  std::string all = list ? list : "";
  free(list);
  for (size_t start = 0; start <= all.size();) {
    size_t comma = all.find(',', start);
    std::string tag = all.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!tag.empty() && tag.size() <= 32) out.push_back(tag);
    if (comma == std::string::npos || out.size() >= 16) break;
    start = comma + 1;
  }
  return out;
}

void prefetchContent(const std::filesystem::path&) {}  // the page's files come with it

}  // namespace cr
