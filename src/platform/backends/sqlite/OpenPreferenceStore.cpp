#include "platform/backends/sqlite/OpenPreferenceStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <utility>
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

// Takes the data folder for this process: one copy of the game saves there at a
// time (two copies saving each its own view of the counters lose visits). The
// lock is on the folder itself, so that no file is added beside the store, and
// it goes with the process however it ends. Returns the descriptor holding it,
// or -1: `taken` tells whether another process holds it; any other failure to
// lock (a file system without locks) lets the store open unlocked.
int lockFolder(const fs::path& dir, bool& taken) {
  taken = false;
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  taken = errno == EWOULDBLOCK;
  close(fd);
  return -1;
}

// What SQLite keeps beside the store (its journals and shared memory) must be
// a plain file it can use, or nothing. A folder, a link, a pipe or any other
// thing under one of those names is moved aside (it holds nothing of the
// store's, and SQLite cannot make its own file there), as is a shared-memory
// file that cannot be opened (SQLite rebuilds it). A journal that is a file but
// cannot be opened may hold saved progress: it is left, and `blocked` says so.
// Returns what was moved, for the warning.
std::string clearBeside(const fs::path& file, std::string& blocked) {
  std::string moved;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const fs::path beside = file.string() + suffix;
    std::error_code ec;
    const auto type = fs::symlink_status(beside, ec).type();
    if (ec || type == fs::file_type::not_found) continue;
    const bool usable = type == fs::file_type::regular && access(beside.c_str(), R_OK | W_OK) == 0;
    if (usable) continue;
    if (type == fs::file_type::regular && std::string(suffix) != "-shm") {
      blocked = beside.string() + " cannot be opened";
      continue;
    }
    const char* what = type == fs::file_type::directory ? "a folder"
                       : type == fs::file_type::symlink ? "a link"
                       : type == fs::file_type::regular ? "a file that cannot be opened"
                                                        : "not a file";
    const std::string base = beside.string() + ".aside-" + utcStamp();
    fs::path target = base;
    for (int n = 1; pathExists(target); ++n) target = base + "-" + std::to_string(n);
    fs::rename(beside, target, ec);
    if (ec) {
      blocked = beside.string() + " is " + what + " and could not be moved aside (" + ec.message() + ")";
      continue;
    }
    moved += (moved.empty() ? "" : "; ") + beside.string() + " was " + what + ", moved it to " + target.string();
  }
  return moved;
}

std::unique_ptr<PreferenceStore> inMemory(const WarningSink& warn, const std::string& why,
                                          std::unique_ptr<PreferenceStore> memory = nullptr) {
  if (warn) warn("Preference store: " + why + "; settings are kept in memory and will be lost when the game closes");
  return memory ? std::move(memory) : std::make_unique<MemoryPreferenceStore>();
}

}  // namespace

std::unique_ptr<PreferenceStore> openPreferenceStore(const fs::path& dataDir, WarningSink warn) {
  if (dataDir.empty()) return inMemory(warn, "no data directory is known");

  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) return inMemory(warn, "cannot create the data directory " + dataDir.string() + " (" + ec.message() + ")");
  if (!fs::is_directory(dataDir, ec)) return inMemory(warn, dataDir.string() + " is not a directory");

  const fs::path file = dataDir / kPreferenceFileName;
  bool taken = false;
  const int lock = lockFolder(dataDir, taken);
  if (taken) {
    // Another copy of the game saves here: this one shows the progress saved there and saves nothing.
    auto memory = std::make_unique<MemoryPreferenceStore>();
    std::string readError;
    const bool read = SqlitePreferenceStore::readInto(file, *memory, readError);
    if (warn) {
      warn("Preference store: another copy of the game is using " + dataDir.string() + "; this copy " +
           (read ? "shows the progress saved there but " : "") +
           "saves nothing, and what is played in it is lost when it closes");
    }
    return memory;
  }
  struct LockGuard {
    int fd;
    ~LockGuard() {
      if (fd >= 0) close(fd);
    }
    int release() { return std::exchange(fd, -1); }
  } lockGuard{lock};
  std::string blocked;
  const std::string moved = clearBeside(file, blocked);
  if (!blocked.empty()) {
    auto memory = std::make_unique<MemoryPreferenceStore>();
    std::string readError;
    const bool read = SqlitePreferenceStore::readInto(file, *memory, readError);
    return inMemory(warn,
                    blocked + (moved.empty() ? "" : " (" + moved + ")") + ", so " + file.string() + " cannot be saved to" +
                        (read ? " (the progress saved there was read)" : ""),
                    std::move(memory));
  }
  if (!moved.empty() && warn) warn("Preference store: " + moved + "; SQLite makes its own there");
  // A store file cut to nothing holds no progress to save; say so, and let it become a new store.
  if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec && warn)
    warn("Preference store: " + file.string() +
         " is empty (0 bytes), so no saved progress could be read; starting a new store");
  auto opened = SqlitePreferenceStore::open(file, warn);
  if (opened.failure == SqlitePreferenceStore::OpenFailure::Corrupt) {
    std::string moveError;
    const fs::path aside = moveAside(file, moveError);
    if (aside.empty()) {
      return inMemory(warn,
                      file.string() + " is damaged (" + opened.error + ") and could not be moved aside (" + moveError + ")");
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
  opened.store->holdLock(lockGuard.release());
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
