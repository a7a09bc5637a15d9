// Opening the player's store at start-up: the SQLite file in the data directory,
// recovered when it is broken, or memory when nothing can be written there; and
// where that directory is on the desktop. Used by the app, the autoplay and tests.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/prefs/PreferenceStore.h"

namespace cr::prefs {

// The file name of the store inside the data directory.
inline constexpr const char* kPreferenceFileName = "prefs.sqlite";

// Opens the store in `dataDir` (created when missing) as
// `<dataDir>/prefs.sqlite`. Never fails:
// - a file that is corrupt or not a database is renamed to
//   `prefs.sqlite.corrupt-<UTC timestamp>` (with its journal files), `warn` is
//   told, and a fresh store starts in its place;
// - when no store can be created there (directory missing and not creatable,
//   not writable, ...), `warn` is told once and an in-memory store is returned;
//   it holds the values of a store file there that can be read but not written.
// `warn` may be empty; the store keeps it for writes that fail later, so what
// it refers to must outlive the store.
std::unique_ptr<PreferenceStore> openPreferenceStore(const std::filesystem::path& dataDir, WarningSink warn);

// `$XDG_DATA_HOME/chillyrolls` when that is an absolute path, else
// `$HOME/.local/share/chillyrolls`, else the password database's home; empty
// when no home can be found.
std::filesystem::path defaultDataDir();
// The same rule on given values (null = unset); for tests and the command line.
std::filesystem::path defaultDataDir(const char* xdgDataHome, const char* home);

}  // namespace cr::prefs
