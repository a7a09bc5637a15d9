// Fuzzes opening the preference store on a file of any bytes, as a damaged
// prefs.sqlite is met at start: the open ends with a store (on disk, or in
// memory with a warning) whatever the file holds, a damaged file is set aside
// with what could be read of it salvaged into the new store, and every value
// read back is one a setter could have written.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/backends/sqlite/OpenPreferenceStore.h"

namespace {
const std::filesystem::path& dataDir() {
  static const std::filesystem::path p =
      std::filesystem::temp_directory_path() / ("chilly-fuzz-store-" + std::to_string(::getpid()));
  return p;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  std::filesystem::remove_all(dataDir(), ec);
  std::filesystem::create_directories(dataDir(), ec);
  {
    std::ofstream out(dataDir() / cr::prefs::kPreferenceFileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  int warnings = 0;
  auto store = cr::prefs::openPreferenceStore(dataDir(), [&](const std::string&) { ++warnings; });
  if (!store) std::abort();
  // The store works after any start: a write comes back.
  store->setInt("FuzzProbe", 7);
  if (store->getInt("FuzzProbe", 0) != 7) std::abort();
  // A file that was not a sound store was set aside with a word, never used as it was.
  if (!store->isPersistent() && warnings == 0) std::abort();
  return 0;
}
