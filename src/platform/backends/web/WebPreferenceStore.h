// The player's data in the browser: the SQLite store (SqlitePreferenceStore, the
// same file as on the desktop) in a folder backed by IndexedDB. The page mounts
// that folder and reads it back from IndexedDB before the game starts
// (web_pre.js). A write is committed to SQLite in memory, then the folder is
// flushed to IndexedDB at once; the write counts as done when that flush has
// finished (flushedAll()). Writes made while a flush runs are carried by the next
// one; the page flushes again when it is hidden or closed. A flush that fails is
// reported to the warning sink once, and the next write tries again.
// Where the browser gives no storage (no IndexedDB, or it refuses to open or to read),
// the store is in memory: the game plays without saving, and isPersistent() is false,
// which is what the grown-ups' note asks.
#pragma once

#include <memory>

#include "platform/backends/sqlite/OpenPreferenceStore.h"
#include "platform/prefs/PreferenceStore.h"

namespace cr::prefs {

// The folder the page mounts on IndexedDB; the player's data lives under it.
inline constexpr const char* kWebPersistentRoot = "/persist";

class WebPreferenceStore final : public PreferenceStore {
 public:
  WebPreferenceStore(std::unique_ptr<PreferenceStore> inner, WarningSink warn);

  int getInt(const std::string& key, int defaultValue) const override { return inner_->getInt(key, defaultValue); }
  bool setInt(const std::string& key, int value) override { return flushed(inner_->setInt(key, value)); }
  float getFloat(const std::string& key, float defaultValue) const override { return inner_->getFloat(key, defaultValue); }
  bool setFloat(const std::string& key, float value) override { return flushed(inner_->setFloat(key, value)); }
  std::string getString(const std::string& key, const std::string& defaultValue) const override {
    return inner_->getString(key, defaultValue);
  }
  bool setString(const std::string& key, const std::string& value) override {
    return flushed(inner_->setString(key, value));
  }
  bool hasKey(const std::string& key) const override { return inner_->hasKey(key); }
  bool deleteKey(const std::string& key) override { return flushed(inner_->deleteKey(key)); }
  bool deleteAll() override { return flushed(inner_->deleteAll()); }
  bool isPersistent() const override { return inner_->isPersistent(); }

  // True when every committed write has reached IndexedDB.
  static bool flushedAll();

 private:
  bool flushed(bool committed);
  std::unique_ptr<PreferenceStore> inner_;
  WarningSink warn_;
  bool warned_ = false;
};

// Opens the store in `dataDir` (under kWebPersistentRoot) as openPreferenceStore
// does, flushed to IndexedDB after every write when it is persistent; an in-memory
// store (and `warn` told why) when the page found no usable storage.
std::unique_ptr<PreferenceStore> openWebPreferenceStore(const std::filesystem::path& dataDir, WarningSink warn);

}  // namespace cr::prefs
