#include "platform/backends/sqlite/OpenPreferenceStore.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <system_error>
#include <vector>

#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/backends/sqlite/SqlitePreferenceStore.h"

namespace cr::prefs {

namespace {

namespace fs = std::filesystem;

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &tm);
  return buffer;
}

bool pathExists(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Renames the store and its journal files to `<file>.corrupt-<stamp>[-n]`
// (journals keep their -wal / -shm suffix). A stale journal left beside a new
// store would be replayed into it, so the journals go too. Returns the new
// name of the main file, or empty when it could not be moved.
fs::path moveAside(const fs::path& file, std::string& error) {
  const std::string base = file.string() + ".corrupt-" + utcStamp();
  fs::path target = base;
  for (int n = 1; pathExists(target); ++n) target = base + "-" + std::to_string(n);

  std::error_code ec;
  fs::rename(file, target, ec);
  if (ec) {
    error = ec.message();
    return {};
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const fs::path journal = file.string() + suffix;
    if (!pathExists(journal)) continue;
    fs::rename(journal, target.string() + suffix, ec);
    if (ec) {
      error = "could not move " + journal.string() + ": " + ec.message();
      return {};
    }
  }
  return target;
}

std::unique_ptr<PreferenceStore> inMemory(const WarningSink& warn, const std::string& why) {
  if (warn) warn("Preference store: " + why + "; settings are kept in memory and will be lost when the game closes");
  return std::make_unique<MemoryPreferenceStore>();
}

}  // namespace

std::unique_ptr<PreferenceStore> openPreferenceStore(const fs::path& dataDir, WarningSink warn) {
  if (dataDir.empty()) return inMemory(warn, "no data directory is known");

  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) return inMemory(warn, "cannot create the data directory " + dataDir.string() + " (" + ec.message() + ")");
  if (!fs::is_directory(dataDir, ec)) return inMemory(warn, dataDir.string() + " is not a directory");

  const fs::path file = dataDir / kPreferenceFileName;
  // A store file cut to nothing holds no progress to save; say so, and let it become a new store.
  if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec && warn)
    warn("Preference store: " + file.string() + " is empty (0 bytes), so no saved progress could be read; starting a new store");
  auto opened = SqlitePreferenceStore::open(file, warn);
  if (opened.failure == SqlitePreferenceStore::OpenFailure::Corrupt) {
    std::string moveError;
    const fs::path aside = moveAside(file, moveError);
    if (aside.empty()) {
      return inMemory(warn, file.string() + " is damaged (" + opened.error + ") and could not be moved aside (" +
                                moveError + ")");
    }
    const std::string damage = opened.error;
    opened = SqlitePreferenceStore::open(file, warn);
    // What can still be read of it goes into the new store before anything else is written there.
    const int kept = opened.store ? SqlitePreferenceStore::salvage(aside, *opened.store) : 0;
    if (warn) {
      warn("Preference store: " + file.string() + " was damaged or not a settings store (" + damage + "); moved it to " +
           aside.string() + " and started a new store, keeping " +
           (kept == 0 ? std::string("none of its entries (none could be read)")
                      : std::to_string(kept) + (kept == 1 ? " entry" : " entries") + " that could still be read"));
    }
  }
  if (opened.failure != SqlitePreferenceStore::OpenFailure::None) {
    // The progress saved there is still the player's: read it for this run.
    auto memory = std::make_unique<MemoryPreferenceStore>();
    std::string readError;
    if (!SqlitePreferenceStore::readInto(file, *memory, readError)) {
      return inMemory(warn, "cannot use " + file.string() + " (" + opened.error + ")");
    }
    if (warn) {
      warn("Preference store: cannot write to " + file.string() + " (" + opened.error +
           "); the progress saved there was read, and changes are kept in memory and will be lost when the game closes");
    }
    return memory;
  }
  return std::move(opened.store);
}

fs::path defaultDataDir(const char* xdgDataHome, const char* home) {
  // Relative values of XDG_DATA_HOME are invalid and ignored.
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') return fs::path(xdgDataHome) / "chillyrolls";
  if (home != nullptr && home[0] == '/') return fs::path(home) / ".local" / "share" / "chillyrolls";
  return {};
}

fs::path defaultDataDir() {
  fs::path dir = defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!dir.empty()) return dir;

  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return defaultDataDir(nullptr, found->pw_dir);
  }
  return {};
}

}  // namespace cr::prefs
