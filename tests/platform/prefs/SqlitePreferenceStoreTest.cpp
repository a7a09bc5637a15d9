// The durable store's faults: damaged files moved aside, unwritable places
// falling back to memory, rows it cannot read, and writes surviving SIGKILL.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include "platform/backends/sqlite/OpenPreferenceStore.h"
#include "platform/prefs/TempDir.h"

namespace cr::prefs {
namespace {

namespace fs = std::filesystem;
using cr::testing::readFile;
using cr::testing::TempDir;
using cr::testing::writeFile;

// Puts openPreferenceStore in front of damaged files, unusable directories, a locked database and
// a killed writer, then checks the store it returns, the warnings it sends and the files left on
// disk. Each test works in its own TempDir, and the parameterised ones take their setup step from
// a case table. Warnings collects messages through a sink that captures the object's address, so
// it must stay in place and outlive the store that uses it. Tests close a store before opening its
// file again, so values read afterwards come from disk.
struct Warnings {
  std::vector<std::string> lines;
  WarningSink sink() {
    return [this](const std::string& w) { lines.push_back(w); };
  }
};

std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) out.push_back(entry.path());
  }
  // Directory order is unspecified. Sorting puts a file ahead of its siblings with a longer name,
  // so x comes before x-wal, and the tests index the result relying on that.
  std::sort(out.begin(), out.end());
  return out;
}

// A real store with enough rows to span many pages.
void writeRealStore(const fs::path& dir) {
  // The store is local, so it is closed on return and the damage functions work on a file nobody
  // has open.
  auto store = openPreferenceStore(dir, {});
  ASSERT_TRUE(store->isPersistent());
  // 400 values of 200 characters make 80,000 bytes, about twenty blocks of 4096.
  for (int i = 0; i < 400; ++i) store->setString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
}

struct DamageCase {
  // Also used as the test name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::function<void(const fs::path& dir)> damage;  // leaves a damaged prefs.sqlite in dir
};

class DamagedStoreTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideWithItsBytesAndAFreshStoreStarts) {
  TempDir dir;
  GetParam().damage(dir.path());
  const fs::path file = dir / kPreferenceFileName;
  // Taken before opening, since the open moves the file and puts a new one at the same path.
  const std::string original = readFile(file);
  ASSERT_FALSE(original.empty());

  Warnings warnings;
  auto store = openPreferenceStore(dir.path(), warnings.sink());
  ASSERT_TRUE(store->isPersistent());
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_NE(warnings.lines[0].find("moved it to"), std::string::npos) << warnings.lines[0];

  const auto aside = filesStartingWith(dir.path(), std::string(kPreferenceFileName) + ".corrupt-");
  ASSERT_FALSE(aside.empty());
  // Comparing inside EXPECT_TRUE keeps a failure from printing the whole binary file.
  EXPECT_TRUE(readFile(aside[0]) == original) << "the damaged file is kept as it was";
  EXPECT_NE(warnings.lines[0].find(aside[0].string()), std::string::npos) << warnings.lines[0];

  // The new player's store starts empty and keeps what it is given.
  EXPECT_FALSE(store->hasKey("key1"));
  EXPECT_TRUE(store->setInt("PrivacyShoneOnce", 1));
  store.reset();
  Warnings again;
  store = openPreferenceStore(dir.path(), again.sink());
  // The damage is reported once: the second start finds a sound file and stays silent.
  EXPECT_TRUE(again.lines.empty());
  EXPECT_EQ(store->getInt("PrivacyShoneOnce", 0), 1);
}

const DamageCase kDamageCases[] = {
    {"TextGarbage", [](const fs::path& d) { writeFile(d / kPreferenceFileName, "this is not a database\n"); }},
    {"RandomBytes",
     [](const fs::path& d) {
       // The fixed seed gives the same 8192 bytes on every run, so a failure can be repeated.
       std::mt19937 rng(7);
       std::string bytes(8192, '\0');
       for (auto& b : bytes) b = static_cast<char>(rng());
       writeFile(d / kPreferenceFileName, bytes);
     }},
    {"TruncatedStore",
     [](const fs::path& d) {
       writeRealStore(d);
       // The first half keeps SQLite's file header, so the file still looks like a database but
       // lacks the pages after the cut.
       fs::resize_file(d / kPreferenceFileName, fs::file_size(d / kPreferenceFileName) / 2);
     }},
    {"OverwrittenPages",
     [](const fs::path& d) {
       writeRealStore(d);
       std::string bytes = readFile(d / kPreferenceFileName);
       // The first 4196 bytes stay intact, including SQLite's 100-byte header. After that every
       // 97th byte is overwritten, which hits each full 4096-byte block about 42 times.
       for (std::size_t i = 4096 + 100; i < bytes.size(); i += 97) bytes[i] = static_cast<char>(0xa5);
       writeFile(d / kPreferenceFileName, bytes);
     }},
    {"ForeignTableLayout",
     [](const fs::path& d) {
       sqlite3* db = nullptr;
       sqlite3_open((d / kPreferenceFileName).c_str(), &db);
       // This is a valid SQLite database. Only the columns of its prefs table are wrong, and that
       // must be handled like a damaged file.
       sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('a', x'00')", nullptr, nullptr,
                    nullptr);
       sqlite3_close(db);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedStoreTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(SqlitePreferenceStore, StaleJournalOfADamagedStoreMovesWithIt) {
  TempDir dir;
  writeFile(dir / kPreferenceFileName, "garbage");
  // The -wal suffix is what SQLite uses for a database's write-ahead log. Left in place, it would
  // sit beside the new store as if it belonged to it.
  writeFile(dir / (std::string(kPreferenceFileName) + "-wal"), "old journal");

  Warnings warnings;
  auto store = openPreferenceStore(dir.path(), warnings.sink());
  ASSERT_TRUE(store->isPersistent());
  const auto aside = filesStartingWith(dir.path(), std::string(kPreferenceFileName) + ".corrupt-");
  // Sorted order puts the database at index 0 and its journal at index 1.
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_EQ(readFile(aside[1]), "old journal");
  EXPECT_EQ(aside[1].string(), aside[0].string() + "-wal");
}

TEST(SqlitePreferenceStore, SecondDamageInTheSameSecondGetsItsOwnName) {
  TempDir dir;
  // The two rounds run back to back, so a name built only from the time in seconds could be the
  // same for both and one file could replace the other.
  for (const char* content : {"first garbage", "second garbage"}) {
    writeFile(dir / kPreferenceFileName, content);
    auto store = openPreferenceStore(dir.path(), {});
    ASSERT_TRUE(store->isPersistent());
    store.reset();
    // Removes the fresh store so that the next round starts with nothing but its own garbage.
    fs::remove(dir / kPreferenceFileName);
  }
  const auto aside = filesStartingWith(dir.path(), std::string(kPreferenceFileName) + ".corrupt-");
  ASSERT_EQ(aside.size(), 2u);
  // Compared as a set, because the order of the names need not match the order of the damage.
  std::set<std::string> contents{readFile(aside[0]), readFile(aside[1])};
  EXPECT_EQ(contents, (std::set<std::string>{"first garbage", "second garbage"}));
}

TEST(SqlitePreferenceStore, UnreadableRowsAreSkippedAndTheRestKept) {
  TempDir dir;
  {
    // This scope creates the table and closes the store before the raw connection below adds rows
    // to it.
    auto store = openPreferenceStore(dir.path(), {});
    store->setInt("good", 4);
  }
  sqlite3* db = nullptr;
  sqlite3_open((dir / kPreferenceFileName).c_str(), &db);
  // Each row is unreadable in its own way: an unknown type name, a number too large for a 32-bit
  // int, and a blob where text is expected.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO prefs VALUES('weird', 'colour', 1);"
                         "INSERT INTO prefs VALUES('huge', 'int', 99999999999);"
                         "INSERT INTO prefs VALUES('blob', 'string', x'01');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  Warnings warnings;
  auto store = openPreferenceStore(dir.path(), warnings.sink());
  ASSERT_TRUE(store->isPersistent());
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_NE(warnings.lines[0].find("ignored 3 unreadable entries"), std::string::npos) << warnings.lines[0];
  EXPECT_EQ(store->getInt("good", 0), 4);
  // The value is rejected as a whole. Cutting 99999999999 down to 32 bits would have given
  // 1215752191.
  EXPECT_EQ(store->getInt("huge", -1), -1);
  EXPECT_FALSE(store->hasKey("weird"));
  // Writing the key again repairs it.
  store->setInt("weird", 2);
  store.reset();
  store = openPreferenceStore(dir.path(), {});
  EXPECT_EQ(store->getInt("weird", 0), 2);
}

TEST(SqlitePreferenceStore, AFailedWriteReturnsFalseWarnsOnceAndStaysVisibleThisRun) {
  TempDir dir;
  Warnings warnings;
  auto store = openPreferenceStore(dir.path(), warnings.sink());
  ASSERT_TRUE(store->isPersistent());
  ASSERT_TRUE(store->setInt("kept", 1));

  // Another process holding the write lock past the busy timeout.
  sqlite3* other = nullptr;
  // A second connection in this process is enough, since SQLite locks connections against each
  // other even within one process.
  ASSERT_EQ(sqlite3_open((dir / kPreferenceFileName).c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  // The setter reports the failure, yet the value stays readable from the running store, as the
  // getInt below shows.
  EXPECT_FALSE(store->setInt("lost", 2));
  ASSERT_EQ(warnings.lines.size(), 1u) << "one warning for a run of failing writes";
  EXPECT_NE(warnings.lines[0].find("lasts only until the game closes"), std::string::npos) << warnings.lines[0];
  EXPECT_EQ(store->getInt("lost", 0), 2);
  // Releases the lock without changing the file, so the next write can succeed.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_TRUE(store->setInt("later", 3));
  store.reset();
  store = openPreferenceStore(dir.path(), {});
  EXPECT_EQ(store->getInt("later", 0), 3);
  EXPECT_EQ(store->getInt("lost", 0), 2) << "the failed write went with the next one";
  EXPECT_EQ(store->getInt("kept", 0), 1);
}

struct UnwritableCase {
  const char* name;
  bool needsNonRoot;  // root ignores permission bits
  // Returns the data directory to open; may prepare files under `root`.
  std::function<fs::path(const fs::path& root)> prepare;
  // May be empty when there is nothing to compare, so the test checks it before calling.
  std::function<void(const fs::path& root)> checkUntouched;
};

class UnwritableDataDirTest : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableDataDirTest, FallsBackToMemoryWithOneWarning) {
  if (GetParam().needsNonRoot && geteuid() == 0) {
    GTEST_SKIP() << "running as root, where permission bits do not stop writes; the other cases cover this path";
  }
  TempDir root;
  const fs::path dataDir = GetParam().prepare(root.path());

  Warnings warnings;
  auto store = openPreferenceStore(dataDir, warnings.sink());
  EXPECT_FALSE(store->isPersistent());
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_NE(warnings.lines[0].find("kept in memory"), std::string::npos) << warnings.lines[0];

  // The game runs on: writes are visible for the rest of the run, no further warnings.
  EXPECT_TRUE(store->setInt("PrivacyShoneOnce", 1));
  // Setters of the memory fallback return true even though nothing will outlast the run. False is
  // for a persistent store whose write failed.
  EXPECT_TRUE(store->setString("TimeSinceOpen", "123"));
  EXPECT_EQ(store->getInt("PrivacyShoneOnce", 0), 1);
  EXPECT_EQ(warnings.lines.size(), 1u);
  if (GetParam().checkUntouched) GetParam().checkUntouched(root.path());
  // An unusable place is not a damaged store, so nothing may be set aside.
  EXPECT_TRUE(filesStartingWith(root.path(), "prefs.sqlite.corrupt").empty());
}

const UnwritableCase kUnwritableCases[] = {
    {"DirectoryUnderARegularFile", false,
     [](const fs::path& root) {
       writeFile(root / "plainfile", "x");
       // A path that runs through a regular file cannot be created, not even by root, so this case
       // needs no permission bits.
       return root / "plainfile" / "chillyrolls";
     },
     [](const fs::path& root) { EXPECT_EQ(readFile(root / "plainfile"), "x"); }},
    {"DataDirIsARegularFile", false,
     [](const fs::path& root) {
       writeFile(root / "chillyrolls", "not a dir");
       return root / "chillyrolls";
     },
     [](const fs::path& root) { EXPECT_EQ(readFile(root / "chillyrolls"), "not a dir"); }},
    {"StorePathIsADirectory", false,
     [](const fs::path& root) {
       // The inner directory makes the obstacle non-empty, and finding it afterwards shows that
       // the store did not clear the path for itself.
       fs::create_directories(root / "data" / kPreferenceFileName / "keep");
       return root / "data";
     },
     [](const fs::path& root) { EXPECT_TRUE(fs::is_directory(root / "data" / kPreferenceFileName / "keep")); }},
    {"EmptyPath", false, [](const fs::path&) { return fs::path(); }, {}},
    {"ReadOnlyDirectory",
     true,
     [](const fs::path& root) {
       fs::create_directories(root / "ro");
       // Mode 0500 lets the owner list and enter the directory but not create files in it.
       chmod((root / "ro").c_str(), 0500);
       return root / "ro";
     },
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableDataDirTest, ::testing::ValuesIn(kUnwritableCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The value written under a key in the kill test; the type rotates with i.
void writeBurstValue(PreferenceStore& store, int i, bool& ok) {
  const std::string key = "k" + std::to_string(i);
  // For example, 3 stores the int 21, 4 stores the float 4.5 and 5 stores the string "value 5".
  switch (i % 3) {
    case 0: ok = store.setInt(key, i * 7); break;
    case 1: ok = store.setFloat(key, static_cast<float>(i) + 0.5f); break;
    default: ok = store.setString(key, "value " + std::to_string(i)); break;
  }
  // "last" is written only if the value itself was stored, so finding i there means that key i was
  // written before it.
  ok = ok && store.setInt("last", i);
}

// Must mirror writeBurstValue case by case. It takes the prefix separately because the parent
// reads the plain store, without the child's wrapper.
void expectBurstValue(const PreferenceStore& store, const std::string& prefix, int i) {
  const std::string key = prefix + "k" + std::to_string(i);
  switch (i % 3) {
    case 0: EXPECT_EQ(store.getInt(key, -1), i * 7) << key; break;
    case 1: EXPECT_EQ(store.getFloat(key, -1), static_cast<float>(i) + 0.5f) << key; break;
    default: EXPECT_EQ(store.getString(key, ""), "value " + std::to_string(i)) << key; break;
  }
}

// A child writes without pause and reports each write after its setter
// returned; the parent kills it mid-burst with SIGKILL. Every reported write
// must be in the store when it is opened again, round after round.
TEST(SqlitePreferenceStore, EveryReturnedWriteSurvivesSigkill) {
  TempDir dir;
  constexpr int kRounds = 100;
  // Maps each round to the highest index its child reported. It is kept across rounds so that
  // every reopening also checks all earlier rounds.
  std::map<int, int> reportedPerRound;

  for (int round = 0; round < kRounds; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      auto store = openPreferenceStore(dir.path(), {});
      // _exit ends the child without running the exit handlers it inherited from the test program.
      // The codes 3, 4 and 5 tell the failures apart in the status printed by the parent.
      if (!store->isPersistent()) _exit(3);
      // Keys of this round carry its number, so earlier rounds stay checkable.
      struct Prefixed final : PreferenceStore {
        // Only a reference, so the wrapped store must outlive this object.
        PreferenceStore& s;
        std::string p;
        Prefixed(PreferenceStore& store, std::string prefix) : s(store), p(std::move(prefix)) {}
        int getInt(const std::string& k, int d) const override { return s.getInt(p + k, d); }
        bool setInt(const std::string& k, int v) override { return s.setInt(p + k, v); }
        float getFloat(const std::string& k, float d) const override { return s.getFloat(p + k, d); }
        bool setFloat(const std::string& k, float v) override { return s.setFloat(p + k, v); }
        std::string getString(const std::string& k, const std::string& d) const override { return s.getString(p + k, d); }
        bool setString(const std::string& k, const std::string& v) override { return s.setString(p + k, v); }
        bool hasKey(const std::string& k) const override { return s.hasKey(p + k); }
        bool deleteKey(const std::string& k) override { return s.deleteKey(p + k); }
        // Takes no key to prefix, so it would clear the keys of every round.
        bool deleteAll() override { return s.deleteAll(); }
        bool isPersistent() const override { return s.isPersistent(); }
      } prefixed(*store, "r" + std::to_string(round) + "-");
      // The limit only has to be far beyond the 12 reports the parent waits for at most, so that
      // the kill always comes first.
      for (int i = 0; i < 1000000; ++i) {
        bool ok = false;
        writeBurstValue(prefixed, i, ok);
        if (!ok) _exit(4);
        // Sent only after both setters returned true. A pipe write this small is atomic, so the
        // parent never sees part of a number.
        if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(5);
      }
      _exit(0);
    }
    // The parent has to drop its own write end, or the draining loop below would never reach end
    // of file once the child is dead.
    close(fds[1]);

    // Kill after a varying number of reports, 1 to 12. Each write waits for its
    // sync to the disk (a few ms), so a short burst keeps a round cheap; the kill
    // still lands at a varying point inside a write.
    const int killAfter = 1 + (round * 7) % 12;
    int last = -1;
    int received = 0;
    int value = 0;
    // killAfter is 1 in round 0, 8 in round 1 and 3 in round 2. The loop also ends if the child
    // exits early, because read then returns 0.
    while (received < killAfter && read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
      last = value;
      ++received;
    }
    // Signalling a child that has exited but has not been waited for still succeeds, so only the
    // status below shows whether the kill ended it.
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended early with status " << status << " in round " << round;
    // Reports already in the pipe were sent after their write returned, too.
    while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) last = value;
    close(fds[0]);
    // Fails if no report arrived, as the round would then prove nothing.
    ASSERT_GE(last, 0);
    reportedPerRound[round] = last;

    Warnings warnings;
    auto store = openPreferenceStore(dir.path(), warnings.sink());
    ASSERT_TRUE(store->isPersistent());
    // Being killed in the middle of a write must not leave a file that the next start complains
    // about.
    ASSERT_TRUE(warnings.lines.empty()) << warnings.lines[0];
    for (const auto& [r, lastOfRound] : reportedPerRound) {
      const std::string prefix = "r" + std::to_string(r) + "-";
      for (int i = 0; i <= lastOfRound; ++i) expectBurstValue(*store, prefix, i);
      // The killed write may or may not have landed; an earlier one never goes missing.
      EXPECT_GE(store->getInt(prefix + "last", -1), lastOfRound) << prefix;
    }
    // EXPECT failures do not end the test, and a lost write would be reported again in every later
    // round.
    if (HasFailure()) break;
  }
}

TEST(DefaultDataDir, FollowsXdgThenHome) {
  // The first value counts only as an absolute path; unset, empty or relative, it gives way to
  // .local/share under home. If home is not absolute either, the result is an empty path, which
  // the EmptyPath case above shows ending in a memory store.
  const struct {
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/xdg/data", "/home/kid", "/xdg/data/chillyrolls"},
      {nullptr, "/home/kid", "/home/kid/.local/share/chillyrolls"},
      {"", "/home/kid", "/home/kid/.local/share/chillyrolls"},
      {"relative/dir", "/home/kid", "/home/kid/.local/share/chillyrolls"},
      {nullptr, nullptr, ""},
      {nullptr, "relative", ""},
  };
  for (const auto& c : cases) {
    // Null pointers are replaced before printing, since streaming a null char pointer is
    // undefined.
    EXPECT_EQ(defaultDataDir(c.xdg, c.home), fs::path(c.expected))
        << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
}  // namespace cr::prefs
