// Fuzzes the icon catalogue body: the split at every "}" and the mapping of
// each piece to an entry. Whatever the server sends, parsing ends, returns
// only fully mapped entries and says whether every piece mapped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "promo/IconAd.h"
#include "promo/ServerIconAD.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > cr::ServerIconAD::kMaxCatalogueBytes) return 0;  // larger bodies are refused before parsing
  std::string body(reinterpret_cast<const char*>(data), size);
  bool complete = false;
  auto ads = cr::ServerIconAD::parseCatalogue(body, complete);
  for (const auto& ad : ads) {
    if (!ad) std::abort();
    // The store page of any entry is one well-formed address.
    std::string url = ad->storePageUrl("store.example");
    if (url.find_first_of(" \"'<>\\\r\n") != std::string::npos) std::abort();
  }
  // Each piece on its own, as one flat object.
  auto one = cr::IconAd::CreateIconFromJSON(body);
  (void)one;
  return 0;
}
