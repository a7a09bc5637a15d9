#include "platform/backends/sqlite/SqlitePreferenceStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>

namespace cr::prefs {

namespace {

constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";
constexpr const char* kTypeString = "string";

bool isCorruption(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string describe(sqlite3* db, int rc) {
  std::string text = sqlite3_errstr(rc);
  if (db != nullptr) {
    const char* detail = sqlite3_errmsg(db);
    if (detail != nullptr && text != detail) text += std::string(" (") + detail + ")";
  }
  return text;
}

// Runs a statement that may return rows and ignores them.
int execute(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc != SQLITE_OK) return rc;
  do {
    rc = sqlite3_step(statement);
  } while (rc == SQLITE_ROW);
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// An absent or empty file becomes a new store; anything else must carry the
// SQLite header and hold at least one page (512 bytes is the smallest).
bool looksLikeDatabase(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return true;  // absent, or unreadable: let SQLite report it
  char header[16] = {};
  in.read(header, sizeof header);
  const auto got = in.gcount();
  if (got == 0) return true;
  in.seekg(0, std::ios::end);
  const auto size = static_cast<long long>(in.tellg());
  if (got < static_cast<std::streamsize>(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0) {
    error = "the file is not an SQLite database";
    return false;
  }
  if (size < 512) {
    error = "the file is shorter than one database page";
    return false;
  }
  return true;
}

// One row of (key, type, value) as a stored value; nothing for a row this game
// did not write (an unknown type, a value of the wrong kind).
template <typename Value>
bool readRow(sqlite3_stmt* row, std::string& key, Value& out) {
  const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
  key.assign(keyText != nullptr ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
  const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
  const std::string type = typeText != nullptr ? typeText : "";
  const int storage = sqlite3_column_type(row, 2);
  if (type == kTypeInt && storage == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(row, 2);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (type == kTypeFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
    out = static_cast<float>(sqlite3_column_double(row, 2));
    return true;
  }
  if (type == kTypeFloat && storage == SQLITE_NULL) {
    // SQLite keeps a NaN as NULL.
    out = std::numeric_limits<float>::quiet_NaN();
    return true;
  }
  if (type == kTypeString && storage == SQLITE_TEXT) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
    out = std::string(text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
    return true;
  }
  return false;
}

template <typename Value>
void copyInto(const std::map<std::string, Value>& values, PreferenceStore& into) {
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) into.setInt(key, *i);
    else if (const float* f = std::get_if<float>(&value)) into.setFloat(key, *f);
    else into.setString(key, std::get<std::string>(value));
  }
}

using OpenFailure = SqlitePreferenceStore::OpenFailure;

// How a failed step of the open is reported: damage asks for a fresh file,
// anything else for the memory fallback.
OpenFailure failedStep(sqlite3* db, int rc, const char* step, std::string& error) {
  error = std::string(step) + ": " + describe(db, rc);
  return isCorruption(rc) ? OpenFailure::Corrupt : OpenFailure::Unavailable;
}

// The first read of the file: garbage shows up here as SQLITE_NOTADB,
// damaged pages as SQLITE_CORRUPT or as a report other than "ok".
OpenFailure checkIntegrity(sqlite3* db, std::string& error) {
  sqlite3_stmt* check = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) return failedStep(db, rc, "check", error);
  std::string report;
  while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
    const unsigned char* line = sqlite3_column_text(check, 0);
    if (line != nullptr && report.size() < 200) report += reinterpret_cast<const char*>(line);
  }
  sqlite3_finalize(check);
  if (rc != SQLITE_DONE) return failedStep(db, rc, "check", error);
  if (report != "ok") {
    error = "integrity check: " + report;
    return OpenFailure::Corrupt;
  }
  return OpenFailure::None;
}

// A table called prefs from some other program: refuse it rather than
// guess at its meaning.
OpenFailure checkLayout(sqlite3* db, std::string& error) {
  sqlite3_stmt* info = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs')", -1, &info, nullptr);
  if (rc != SQLITE_OK) return failedStep(db, rc, "layout", error);
  std::set<std::string> columns;
  while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
    columns.insert(reinterpret_cast<const char*>(sqlite3_column_text(info, 0)));
  }
  sqlite3_finalize(info);
  if (rc != SQLITE_DONE) return failedStep(db, rc, "layout", error);
  if (!columns.empty() && columns != std::set<std::string>{"key", "type", "value"}) {
    error = "the prefs table has a layout this game does not know";
    return OpenFailure::Corrupt;
  }
  return OpenFailure::None;
}

// The journal and the table: WAL with full syncs, the journal folded back into
// the file every few pages instead of every thousand and cut back after a large
// write (it needs little room on disk), and the one table.
OpenFailure prepareJournalAndTable(sqlite3* db, std::string& error) {
  int rc;
  if ((rc = execute(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return failedStep(db, rc, "journal", error);
  if ((rc = execute(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return failedStep(db, rc, "synchronous", error);
  sqlite3_wal_autocheckpoint(db, SqlitePreferenceStore::kCheckpointPages);
  const std::string keep = "PRAGMA journal_size_limit=" + std::to_string(SqlitePreferenceStore::kJournalKeepBytes);
  if ((rc = execute(db, keep.c_str())) != SQLITE_OK) return failedStep(db, rc, "journal size", error);
  rc = execute(db,
               "CREATE TABLE IF NOT EXISTS prefs ("
               "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID");
  if (rc != SQLITE_OK) return failedStep(db, rc, "create table", error);
  return OpenFailure::None;
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file, WarningSink warn)
    : file_(std::move(file)), warn_(std::move(warn)) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  // A last try for changes a full disk held back; nobody is left to hear of a failure.
  if (db_ != nullptr && upsert_ != nullptr && (!unsaved_.empty() || unsavedDeleteAll_)) {
    warn_ = {};
    saveUnsaved("save");
  }
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  sqlite3_finalize(eraseAll_);
  sqlite3_close_v2(db_);
  if (lockFd_ >= 0) close(lockFd_);
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::open(const std::filesystem::path& file, WarningSink warn) {
  std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(file, std::move(warn)));
  OpenResult result;
  result.failure = store->openFile(result.error);
  if (result.failure == OpenFailure::None) result.store = std::move(store);
  return result;
}

bool SqlitePreferenceStore::openReadOnly(std::string& error) {
  // Committed writes may still sit in the journal beside the file: read through
  // it. Without one the file holds everything, and opened as immutable it needs
  // no lock files, which a read-only folder could not take.
  std::error_code ec;
  const bool journal = std::filesystem::exists(file_.string() + "-wal", ec);
  std::string uri = "file:";
  for (const char c : file_.string()) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[static_cast<unsigned char>(c) >> 4];
      uri += hex[static_cast<unsigned char>(c) & 15];
    } else {
      uri += c;
    }
  }
  uri += journal ? "?mode=ro" : "?immutable=1";
  const int rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    error = "open: " + describe(db_, rc);
    return false;
  }
  return true;
}

bool SqlitePreferenceStore::readInto(const std::filesystem::path& file, PreferenceStore& into, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "no store file";
    return false;
  }
  if (!looksLikeDatabase(file, error)) return false;
  SqlitePreferenceStore reader(file, {});
  if (!reader.openReadOnly(error) || !reader.loadAll(error)) return false;
  copyInto(reader.values_, into);
  return true;
}

int SqlitePreferenceStore::salvage(const std::filesystem::path& file, PreferenceStore& into) {
  std::error_code ec;
  std::string error;
  if (!std::filesystem::is_regular_file(file, ec) || !looksLikeDatabase(file, error)) return 0;
  SqlitePreferenceStore reader(file, {});
  if (!reader.openReadOnly(error)) return 0;
  std::map<std::string, Value> found;
  for (const char* sql :
       {"SELECT key, type, value FROM prefs ORDER BY key ASC", "SELECT key, type, value FROM prefs ORDER BY key DESC"}) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(reader.db_, sql, -1, &select, nullptr) != SQLITE_OK) {
      sqlite3_finalize(select);
      break;  // the schema itself cannot be read: nothing to find
    }
    std::string key;
    Value value;
    // Each row is kept as it comes; the scan stops at the first damaged page.
    while (sqlite3_step(select) == SQLITE_ROW)
      if (readRow(select, key, value)) found.emplace(key, value);
    sqlite3_finalize(select);
  }
  copyInto(found, into);
  return static_cast<int>(found.size());
}

SqlitePreferenceStore::OpenFailure SqlitePreferenceStore::openFile(std::string& error) {
  const auto fail = [&](int rc, const char* step) { return failedStep(db_, rc, step, error); };

  // Something other than a file in its place (a folder, a pipe, a device) is
  // neither read nor moved: SQLite would wait on a pipe forever.
  std::error_code ec;
  const auto type = std::filesystem::status(file_, ec).type();
  if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular) {
    error = ec ? "open: " + ec.message() : "open: not a regular file";
    return OpenFailure::Unavailable;
  }
  // Garbage is recognised before SQLite opens the file, so that nothing (a
  // stale journal beside it, say) is touched before it is moved aside.
  if (!looksLikeDatabase(file_, error)) return OpenFailure::Corrupt;

  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "open");
  sqlite3_extended_result_codes(db_, 1);
  // A file this process may not write is opened read-only without a word; every
  // write would fail. Say so now, so that the caller can fall back.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    error = "open: the file cannot be written";
    return OpenFailure::Unavailable;
  }
  // A second copy of the game holding the write lock delays a write briefly
  // instead of failing it.
  sqlite3_busy_timeout(db_, 1000);

  for (auto step : {checkIntegrity, checkLayout, prepareJournalAndTable})
    if (const OpenFailure f = step(db_, error); f != OpenFailure::None) return f;

  const struct {
    sqlite3_stmt** target;
    const char* sql;
  } statements[] = {
      {&upsert_,
       "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&erase_, "DELETE FROM prefs WHERE key = ?1"},
      {&eraseAll_, "DELETE FROM prefs"},
  };
  for (const auto& s : statements) {
    rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.target, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "prepare");
  }

  // A store whose every save would fail (its journal or shared memory cannot
  // be made or used) is found now, not at the first save: a write transaction
  // is begun and ended. Another program holding the write lock for a moment is
  // no fault of the store.
  rc = execute(db_, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) rc = execute(db_, "COMMIT");
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) return fail(rc, "write check");
  if (!sqlite3_get_autocommit(db_)) execute(db_, "ROLLBACK");

  if (!loadAll(error)) return OpenFailure::Corrupt;
  return OpenFailure::None;
}

bool SqlitePreferenceStore::loadAll(std::string& error) {
  sqlite3_stmt* select = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &select, nullptr);
  if (rc != SQLITE_OK) {
    error = "read: " + describe(db_, rc);
    return false;
  }
  int skipped = 0;
  std::string key;
  Value value;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    if (readRow(select, key, value)) values_[key] = value;
    else ++skipped;
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) {
    error = "read: " + describe(db_, rc);
    return false;
  }
  if (skipped > 0 && warn_) {
    warn_("Preference store: ignored " + std::to_string(skipped) + " unreadable entr" + (skipped == 1 ? "y" : "ies") +
          " in " + file_.string());
  }
  return true;
}

int SqlitePreferenceStore::stepOnce(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool SqlitePreferenceStore::saveUnsaved(const char* what) {
  int rc = execute(db_, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK && unsavedDeleteAll_) rc = stepOnce(eraseAll_);
  for (const auto& [key, value] : unsaved_) {
    if (rc != SQLITE_OK) break;
    if (!value) {
      sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      rc = stepOnce(erase_);
      continue;
    }
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (const int* i = std::get_if<int>(&*value)) {
      sqlite3_bind_text(upsert_, 2, kTypeInt, -1, SQLITE_STATIC);
      sqlite3_bind_int64(upsert_, 3, *i);
    } else if (const float* f = std::get_if<float>(&*value)) {
      sqlite3_bind_text(upsert_, 2, kTypeFloat, -1, SQLITE_STATIC);
      sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
    } else {
      const std::string& text = std::get<std::string>(*value);
      sqlite3_bind_text(upsert_, 2, kTypeString, -1, SQLITE_STATIC);
      sqlite3_bind_text64(upsert_, 3, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    rc = stepOnce(upsert_);
  }
  if (rc == SQLITE_OK) rc = execute(db_, "COMMIT");
  if (rc == SQLITE_OK) {
    unsaved_.clear();
    unsavedDeleteAll_ = false;
    lastWriteFailed_ = false;
    return true;
  }
  const std::string why = describe(db_, rc);
  if (!sqlite3_get_autocommit(db_)) execute(db_, "ROLLBACK");
  if (!lastWriteFailed_ && warn_) {
    warn_(std::string("Preference store: could not ") + what + " in " + file_.string() + ": " + why +
          "; the game keeps the change and it is tried again at every later save (until one works, it lasts only "
          "until the game closes)");
  }
  lastWriteFailed_ = true;
  return false;
}

bool SqlitePreferenceStore::write(const std::string& key, const Value& value) {
  values_[key] = value;
  unsaved_[key] = value;
  return saveUnsaved("save a setting");
}

template <typename T>
T SqlitePreferenceStore::read(const std::string& key, const T& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return defaultValue;
}

int SqlitePreferenceStore::getInt(const std::string& key, int defaultValue) const { return read(key, defaultValue); }
bool SqlitePreferenceStore::setInt(const std::string& key, int value) { return write(key, value); }

float SqlitePreferenceStore::getFloat(const std::string& key, float defaultValue) const { return read(key, defaultValue); }
bool SqlitePreferenceStore::setFloat(const std::string& key, float value) { return write(key, value); }

std::string SqlitePreferenceStore::getString(const std::string& key, const std::string& defaultValue) const {
  return read(key, defaultValue);
}
bool SqlitePreferenceStore::setString(const std::string& key, const std::string& value) { return write(key, value); }

bool SqlitePreferenceStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

bool SqlitePreferenceStore::deleteKey(const std::string& key) {
  values_.erase(key);
  unsaved_[key] = std::nullopt;
  return saveUnsaved("delete a setting");
}

bool SqlitePreferenceStore::deleteAll() {
  values_.clear();
  unsaved_.clear();
  unsavedDeleteAll_ = true;
  return saveUnsaved("delete all settings");
}

}  // namespace cr::prefs
