// The durable preference store: one SQLite file, one table (key, type, value).
//
// Durability: WAL journal with synchronous=FULL, and every setter is its own
// committed transaction before it returns, so a write that returned survives
// the process being killed (and, with FULL, a power cut on a sane disk).
// The journal is copied back into the file every few pages, so it never grows
// past a few tens of KiB (a nearly full disk keeps saving).
// All values are read once at open and served from memory. A write that
// fails (a full disk) is said once and kept: every later write commits it
// too, in the same transaction, until one succeeds. Statements are prepared once.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/prefs/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace cr::prefs {

class SqlitePreferenceStore final : public PreferenceStore {
 public:
  enum class OpenFailure {
    None,
    Corrupt,      // the file is not a database, is damaged, or has a foreign layout
    Unavailable,  // the file cannot be opened or written (permissions, disk, locks)
  };
  struct OpenResult {
    std::unique_ptr<SqlitePreferenceStore> store;  // set when failure == None
    OpenFailure failure = OpenFailure::None;
    std::string error;  // what went wrong, for the warning
  };

  // Opens or creates the store file. The file's directory must exist.
  // `warn` hears about rows that cannot be read and writes that fail.
  static OpenResult open(const std::filesystem::path& file, WarningSink warn = {});
  // Reads the values of a store file that cannot be opened for writing (a
  // read-only folder, say) into `into`, leaving the file and its folder as they
  // are. False, with `error` set, when the file is missing or cannot be read.
  static bool readInto(const std::filesystem::path& file, PreferenceStore& into, std::string& error);
  // Copies every entry that can still be read from a damaged store file into
  // `into`, leaving the file as it is; returns how many were copied. The table is
  // read from both ends, so a damaged page in the middle costs only the entries
  // on it and the ones the two scans cannot pass.
  static int salvage(const std::filesystem::path& file, PreferenceStore& into);

  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  int getInt(const std::string& key, int defaultValue = 0) const override;
  bool setInt(const std::string& key, int value) override;
  float getFloat(const std::string& key, float defaultValue = 0.0f) const override;
  bool setFloat(const std::string& key, float value) override;
  std::string getString(const std::string& key, const std::string& defaultValue = {}) const override;
  bool setString(const std::string& key, const std::string& value) override;
  bool hasKey(const std::string& key) const override;
  bool deleteKey(const std::string& key) override;
  bool deleteAll() override;
  bool isPersistent() const override { return true; }

  const std::filesystem::path& file() const { return file_; }
  // Keeps `fd` (a lock on the data folder) open while the store is, closing it after the file.
  void holdLock(int fd) { lockFd_ = fd; }

  // The journal is copied into the file once it holds this many pages, and
  // cut back to kJournalKeepBytes when it has grown past it.
  static constexpr int kCheckpointPages = 4;
  static constexpr long long kJournalKeepBytes = 32 << 10;

 private:
  using Value = std::variant<int, float, std::string>;

  SqlitePreferenceStore(std::filesystem::path file, WarningSink warn);
  OpenFailure openFile(std::string& error);
  bool loadAll(std::string& error);
  // Opens `file` read-only for readInto and salvage; false with `error` when it cannot.
  bool openReadOnly(std::string& error);
  bool write(const std::string& key, const Value& value);
  // Commits every change not yet on disk in one transaction; warns once per run of failures.
  bool saveUnsaved(const char* what);
  int stepOnce(sqlite3_stmt* statement);
  template <typename T>
  T read(const std::string& key, const T& defaultValue) const;

  std::filesystem::path file_;
  WarningSink warn_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* eraseAll_ = nullptr;
  std::map<std::string, Value> values_;
  // Changes not yet committed (a failed write): the value, or nothing for a delete.
  std::map<std::string, std::optional<Value>> unsaved_;
  bool unsavedDeleteAll_ = false;  // a deleteAll not yet committed (before unsaved_)
  bool lastWriteFailed_ = false;   // warn once per run of failing writes
  int lockFd_ = -1;
};

}  // namespace cr::prefs
