// A damaged or missing store costs the player as little as it can: what can
// still be read of a damaged file goes into the new store before the file is set
// aside, and every start that lost something says so in one warning.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/backends/sqlite/OpenPreferenceStore.h"
#include "platform/backends/sqlite/SqlitePreferenceStore.h"
#include "platform/prefs/TempDir.h"

namespace {

namespace fs = std::filesystem;
using cr::testing::readFile;
using cr::testing::TempDir;
using cr::testing::writeFile;

// What a player of a few visits has: flags, counters, a float, unlocks by name.
const std::map<std::string, std::string> kRows = {{"PrivacyShoneOnce", "i1"},   {"ConsentSet", "i1"},
                                                  {"NrOfSessions", "i7"},       {"NrOfEvents", "i23"},
                                                  {"TimeSinceStart", "f812.5"}, {"FirstShow", "s2024-06-01"},
                                                  {"CameraSize", "f7.68"},      {"VideoAdBtn1", "i1"},
                                                  {"VideoAdBtn2", "i1"},        {"LockBg", "i0"}};

void writeRows(cr::prefs::PreferenceStore& s) {
  for (auto& [k, v] : kRows) {
    if (v[0] == 'i') s.setInt(k, std::stoi(v.substr(1)));
    else if (v[0] == 'f') s.setFloat(k, std::stof(v.substr(1)));
    else s.setString(k, v.substr(1));
  }
}

bool holds(const cr::prefs::PreferenceStore& s, const std::string& k, const std::string& v) {
  if (v[0] == 'i') return s.getInt(k, -999) == std::stoi(v.substr(1));
  if (v[0] == 'f') return s.getFloat(k, -999.f) == std::stof(v.substr(1));
  return s.getString(k, "?") == v.substr(1);
}

// How many rows `select key, value from prefs` returns before it fails, as a person would check.
int rowsAPlainSelectReads(const fs::path& file) {
  sqlite3* db = nullptr;
  int n = 0;
  if (sqlite3_open_v2(("file:" + file.string() + "?immutable=1").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                      nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "select key, value from prefs", -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW) ++n;
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return n;
}

struct Opened {
  std::unique_ptr<cr::prefs::PreferenceStore> store;
  std::vector<std::string> warnings;
};

Opened openIn(const fs::path& dir) {
  Opened o;
  o.store = cr::prefs::openPreferenceStore(dir, [&o](const std::string& w) { o.warnings.push_back(w); });
  return o;
}

}  // namespace

TEST(StoreFaults, ADamagedStoreKeepsEveryEntryThatCanStillBeRead) {
  TempDir tmp;
  const fs::path file = tmp / cr::prefs::kPreferenceFileName;
  {
    auto s = cr::prefs::openPreferenceStore(tmp.path(), {});
    writeRows(*s);
  }
  const std::string good = readFile(file);
  // One flipped bit near the end of the file, where the table's rows are, that the open check notices.
  std::string damaged;
  for (size_t at = good.size() - 1; at > good.size() - 4096 && damaged.empty(); --at)
    for (int bit = 0; bit < 8 && damaged.empty(); ++bit) {
      std::string b = good;
      b[at] = static_cast<char>(b[at] ^ (1 << bit));
      writeFile(file, b);
      if (cr::prefs::SqlitePreferenceStore::open(file).failure == cr::prefs::SqlitePreferenceStore::OpenFailure::Corrupt)
        damaged = b;
    }
  ASSERT_FALSE(damaged.empty()) << "no single bit near the end damages the store";
  writeFile(file, damaged);
  const int plain = rowsAPlainSelectReads(file);

  Opened o = openIn(tmp.path());
  ASSERT_TRUE(o.store->isPersistent());
  ASSERT_EQ(o.warnings.size(), 1u);
  int kept = 0;
  for (auto& [k, v] : kRows) {
    if (!o.store->hasKey(k)) continue;
    EXPECT_TRUE(holds(*o.store, k, v)) << k << " came back changed";
    ++kept;
  }
  EXPECT_GE(kept, plain) << "at least what a plain select reads is kept";
  EXPECT_GT(kept, 0);
  const std::string count = std::to_string(kept) + (kept == 1 ? " entry" : " entries");
  EXPECT_NE(o.warnings[0].find("keeping " + count + " that could still be read"), std::string::npos) << o.warnings[0];
  EXPECT_NE(o.warnings[0].find("moved it to"), std::string::npos) << o.warnings[0];

  // The salvage is in the new file itself: the next start reads it without a word.
  o.store.reset();
  Opened again = openIn(tmp.path());
  EXPECT_TRUE(again.warnings.empty());
  for (auto& [k, v] : kRows)
    if (again.store->hasKey(k)) {
      EXPECT_TRUE(holds(*again.store, k, v)) << k;
    }
}

TEST(StoreFaults, EveryStartThatLosesSomethingWarnsOnceAndNeverWaits) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& file)> damage;
    const char* warning;
    bool persistent;  // a store on disk, or one in memory
  } cases[] = {
      {"empty file", [](const fs::path& f) { writeFile(f, ""); }, "is empty (0 bytes)", true},
      {"not a database", [](const fs::path& f) { writeFile(f, std::string(4096, 'x')); },
       "keeping none of its entries (none could be read)", true},
      {"a pipe in its place", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }, "(open: not a regular file)",
       false},
      {"a folder in its place", [](const fs::path& f) { fs::create_directories(f); }, "(open: not a regular file)", false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    c.damage(tmp / cr::prefs::kPreferenceFileName);
    // In a child with a time limit: a store that waits on a pipe must fail the case, not hang the run.
    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      alarm(20);
      Opened o = openIn(tmp.path());
      std::string report = std::to_string(o.warnings.size()) + (o.store->isPersistent() ? "P" : "M") +
                           (o.warnings.empty() ? "" : o.warnings[0]);
      if (write(pipeFd[1], report.data(), report.size()) < 0) _exit(3);
      _exit(0);
    }
    close(pipeFd[1]);
    std::string report;
    char buf[512];
    for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << " (SIGALRM: it waited)";
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.substr(0, 1), "1") << report;
    EXPECT_EQ(report[1], c.persistent ? 'P' : 'M') << report;
    EXPECT_NE(report.find(c.warning), std::string::npos) << report;
  }
}
