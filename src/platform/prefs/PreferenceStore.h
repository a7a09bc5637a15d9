// Preference store: the game's persistent key-value settings (ints, floats,
// strings), e.g. whether the privacy popup was confirmed or which items a
// rewarded video unlocked.
//
// Main types: `PreferenceStore` (the interface game code sees),
// `SqlitePreferenceStore` (the durable backend, one SQLite file in the user's
// data directory), `MemoryPreferenceStore` (kept in memory only: unit tests and
// the fallback when nothing can be written). `openPreferenceStore`
// (platform/backends/sqlite/OpenPreferenceStore.h) picks the backend at start-up
// and recovers from a broken or unwritable store.
//
// Every key holds one value of one type. A read of a missing key, or of a key
// stored with another type, returns the caller's default. A setter returns
// once the value is committed (for the SQLite backend: on disk, surviving a
// crash of the process); it returns false when that failed, and the value is
// then still visible to reads for the rest of the run.
//
// Used from the main thread only. Depends on nothing else in the engine.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace cr::prefs {

// Receives one human-readable line when the store degrades (corrupt file moved
// aside, no writable directory, a write that failed).
using WarningSink = std::function<void(const std::string&)>;

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  virtual int getInt(const std::string& key, int defaultValue = 0) const = 0;
  virtual bool setInt(const std::string& key, int value) = 0;

  virtual float getFloat(const std::string& key, float defaultValue = 0.0f) const = 0;
  virtual bool setFloat(const std::string& key, float value) = 0;

  virtual std::string getString(const std::string& key, const std::string& defaultValue = {}) const = 0;
  virtual bool setString(const std::string& key, const std::string& value) = 0;

  virtual bool hasKey(const std::string& key) const = 0;
  // Removing a missing key is not an error.
  virtual bool deleteKey(const std::string& key) = 0;
  virtual bool deleteAll() = 0;

  // True when writes outlive the process.
  virtual bool isPersistent() const = 0;
};

}  // namespace cr::prefs
