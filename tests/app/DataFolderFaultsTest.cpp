// The game started on a data folder that cannot be used as it is, as
// `chillyrolls --headless --data-dir DIR` starts: a damaged or foreign store
// file is moved aside with one warning and the game starts as a new player; a
// read-only folder runs on a store in memory with one warning, and an earlier
// player's progress in it is neither lost nor touched.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>

#include "app/App.h"
#include "app/Autoplay.h"
#include "platform/backends/sqlite/OpenPreferenceStore.h"
#include "platform/prefs/TempDir.h"
#include "support/Fixture.h"

namespace {

namespace fs = std::filesystem;
using cr::testing::readFile;
using cr::testing::TempDir;
using cr::testing::writeFile;

struct GameRun {
  int code = -1;
  std::vector<std::string> warnings;  // the run's warning lines
  std::vector<std::string> logs;      // its plain log lines
};

// Runs two seconds of the game headless and offline on `dataDir`. With
// `asOtherUser`, a child process runs it as an unprivileged user (root writes
// through permission bits), else it runs here; that user plays from a copy of
// the content in `scratch`, since the checkout may be out of its reach (a clone
// in root's home).
// With `autoplay`, one whole autoplay visit is played instead.
GameRun runGame(const fs::path& dataDir, const fs::path& scratch, bool asOtherUser, bool autoplay = false) {
  const fs::path trace = scratch / "trace.tsv";
  fs::remove(trace);
  fs::path content = crtest::contentDir();
  if (asOtherUser) {
    content = scratch / "content";
    if (!fs::exists(content)) fs::copy(crtest::contentDir(), content, fs::copy_options::recursive);
  }
  std::string error;
  auto o = cr::app::parseOptions(
      {"--headless", "--offline", autoplay ? "--autoplay" : "--frames", autoplay ? "1" : "120", "--seed", "3", "--content",
       content.string(), "--data-dir", dataDir.string(), "--trace", trace.string()},
      error);
  EXPECT_TRUE(o) << error;
  if (!o) return {};
  auto play = [&] {
    std::ostringstream err;
    auto* old = std::cerr.rdbuf(err.rdbuf());
    const int code = cr::app::run(*o);
    std::cerr.rdbuf(old);
    return code;
  };
  GameRun r;
  if (asOtherUser) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
      _exit(play());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  } else {
    r.code = play();
  }
  std::istringstream lines(readFile(trace));
  for (std::string l; std::getline(lines, l);) {
    // frame, time, kind, text
    std::istringstream fields(l);
    std::string frame, time, kind, text;
    std::getline(fields, frame, '\t');
    std::getline(fields, time, '\t');
    std::getline(fields, kind, '\t');
    std::getline(fields, text);
    if (kind == "warning") r.warnings.push_back(text);
    if (kind == "log") r.logs.push_back(text);
  }
  return r;
}

int countStoreWarnings(const GameRun& r) {
  return static_cast<int>(std::count_if(r.warnings.begin(), r.warnings.end(),
                                        [](const std::string& w) { return w.rfind("Preference store:", 0) == 0; }));
}

// The main menu logs "S" when the privacy popup was confirmed in an earlier run.
bool returningPlayer(const GameRun& r) { return std::find(r.logs.begin(), r.logs.end(), "S") != r.logs.end(); }

// A store of a player who confirmed the privacy popup, with enough rows to span pages.
void writePlayer(const fs::path& dir) {
  auto store = cr::prefs::openPreferenceStore(dir, {});
  ASSERT_TRUE(store->isPersistent());
  store->setInt("PrivacyShoneOnce", 1);
  for (int i = 0; i < 300; ++i) store->setString("Filler" + std::to_string(i), std::string(200, 'f'));
}

TEST(DataFolderFaults, ADamagedStoreIsMovedAsideAndTheGameStartsAsANewPlayer) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> damage;
  } cases[] = {
      {"not a database", [](const fs::path& d) { writeFile(d / cr::prefs::kPreferenceFileName, "{\"saved\": true}\n"); }},
      {"damaged pages",
       [](const fs::path& d) {
         writePlayer(d);
         const fs::path f = d / cr::prefs::kPreferenceFileName;
         std::string bytes = readFile(f);
         for (std::size_t i = 4096 + 50; i < bytes.size(); i += 61) bytes[i] = static_cast<char>(0x5a);
         writeFile(f, bytes);
       }},
      {"cut in half",
       [](const fs::path& d) {
         writePlayer(d);
         const fs::path f = d / cr::prefs::kPreferenceFileName;
         fs::resize_file(f, fs::file_size(f) / 2);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    const fs::path data = tmp / "data";
    fs::create_directories(data);
    c.damage(data);
    const std::string damaged = readFile(data / cr::prefs::kPreferenceFileName);

    const GameRun r = runGame(data, tmp.path(), false);
    ASSERT_EQ(r.code, 0);
    ASSERT_EQ(countStoreWarnings(r), 1) << ::testing::PrintToString(r.warnings);
    EXPECT_NE(r.warnings[0].find("moved it to"), std::string::npos) << r.warnings[0];
    EXPECT_FALSE(returningPlayer(r)) << "a new player sees the privacy popup";

    std::vector<fs::path> aside;
    for (auto& e : fs::directory_iterator(data))
      if (e.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0 &&
          e.path().filename().string().find("-wal") == std::string::npos)
        aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(readFile(aside[0]) == damaged) << "kept byte for byte";
    EXPECT_NE(r.warnings[0].find(aside[0].string()), std::string::npos) << r.warnings[0];

    // The fresh store is a real one that the next start reads without a warning.
    auto store = cr::prefs::openPreferenceStore(data, {});
    EXPECT_TRUE(store->isPersistent());
    EXPECT_FALSE(store->hasKey("PrivacyShoneOnce"));
    EXPECT_TRUE(store->hasKey("CameraSize")) << "written by this run's menu";
    store.reset();
    const GameRun again = runGame(data, tmp.path(), false);
    EXPECT_EQ(countStoreWarnings(again), 0) << ::testing::PrintToString(again.warnings);
  }
}

TEST(DataFolderFaults, AReadOnlyFolderRunsInMemoryWithOneWarningAndKeepsWhatIsThere) {
  const struct {
    const char* name;
    bool earlierPlayer;
    bool inJournal;  // the earlier run was killed: its writes are still in the journal beside the file
  } cases[] = {{"empty folder", false, false},
               {"an earlier player's store", true, false},
               {"an earlier player's writes still in the journal", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    chmod(tmp.path().c_str(), 0755);
    const fs::path data = tmp / "data", scratch = tmp / "scratch";
    fs::create_directories(data);
    fs::create_directories(scratch);
    chmod(scratch.c_str(), 0777);
    if (c.earlierPlayer && !c.inJournal) writePlayer(data);
    if (c.inJournal) {
      const pid_t pid = fork();
      if (pid == 0) {
        auto store = cr::prefs::openPreferenceStore(data, {});
        _exit(store->isPersistent() && store->setInt("PrivacyShoneOnce", 1) ? 0 : 1);  // no close, no checkpoint
      }
      int status = 0;
      waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      ASSERT_TRUE(fs::exists(data / "prefs.sqlite-wal"));
    }
    // What a copy of the game left on disk, as another user would find it.
    for (auto& e : fs::directory_iterator(data)) chmod(e.path().c_str(), 0644);
    chmod(data.c_str(), 0555);
    std::vector<std::pair<std::string, std::string>> before;
    for (auto& e : fs::directory_iterator(data)) before.emplace_back(e.path().filename(), readFile(e.path()));
    std::sort(before.begin(), before.end());

    const GameRun r = runGame(data, scratch, true);
    ASSERT_EQ(r.code, 0);
    ASSERT_EQ(countStoreWarnings(r), 1) << ::testing::PrintToString(r.warnings);
    EXPECT_NE(r.warnings[0].find("kept in memory"), std::string::npos) << r.warnings[0];
    EXPECT_EQ(returningPlayer(r), c.earlierPlayer) << "the earlier progress is read";

    std::vector<std::pair<std::string, std::string>> after;
    for (auto& e : fs::directory_iterator(data)) after.emplace_back(e.path().filename(), readFile(e.path()));
    std::sort(after.begin(), after.end());
    EXPECT_TRUE(after == before) << "nothing in the folder was changed or added";
  }
}

// Another copy of the game holds the store's write lock for the whole run: the
// writes of this one fail, are reported once, and the game runs on. (The
// report used to go through a sink that was gone once the game had started.)
TEST(DataFolderFaults, WritesThatFailDuringTheRunAreReportedOnceAndTheGameRunsOn) {
  for (bool autoplay : {false, true}) {
    SCOPED_TRACE(autoplay ? "an autoplay visit" : "the game headless");
    TempDir tmp;
    const fs::path data = tmp / "data";
    writePlayer(data);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data / cr::prefs::kPreferenceFileName).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const GameRun r = runGame(data, tmp.path(), false, autoplay);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_EQ(r.code, 0);
    ASSERT_EQ(countStoreWarnings(r), 1) << ::testing::PrintToString(r.warnings);
    EXPECT_NE(r.warnings[0].find("lasts only until the game closes"), std::string::npos) << r.warnings[0];
    EXPECT_TRUE(returningPlayer(r));
    auto store = cr::prefs::openPreferenceStore(data, {});
    EXPECT_EQ(store->getInt("PrivacyShoneOnce", 0), 1) << "what was there stays";
  }
}

// Runs the game in this process with `args`; the exit code and what it said on stderr.
std::pair<int, std::string> runArgs(const std::vector<std::string>& args) {
  std::string error;
  auto o = cr::app::parseOptions(args, error);
  if (!o) return {2, error};
  std::ostringstream err;
  auto* old = std::cerr.rdbuf(err.rdbuf());
  const int code = cr::app::run(*o);
  std::cerr.rdbuf(old);
  return {code, err.str()};
}

// An output aimed at the player's folder (by its name, through a link to the
// folder, or as a second name of the store file) is refused before anything is
// written, and the player's progress is still there at the next start.
TEST(DataFolderFaults, OutputsAimedAtTheDataFolderAreRefusedAndTouchNothing) {
  TempDir tmp;
  const fs::path data = tmp / "data";
  writePlayer(data);
  const fs::path store = data / cr::prefs::kPreferenceFileName;
  fs::create_directory_symlink(data, tmp / "link");
  fs::create_hard_link(store, tmp / "second-name");
  const struct {
    const char* name;
    std::vector<std::string> output;
    bool autoplay;
  } cases[] = {
      {"the trace on the store", {"--trace", store.string()}, false},
      {"the trace on the journal", {"--trace", store.string() + "-wal"}, true},
      {"the trace through a link to the folder", {"--trace", (tmp / "link" / "prefs.sqlite").string()}, false},
      {"the trace on a second name of the store", {"--trace", (tmp / "second-name").string()}, false},
      {"a new file in the folder", {"--trace", (data / "trace.tsv").string()}, true},
      {"screenshots into the folder", {"--screenshots", data.string()}, true},
      {"screenshots below the folder", {"--screenshots", (data / "shots").string()}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = readFile(store);
    std::vector<std::string> args = {"--headless", "--offline",  "--seed", "1", "--content", crtest::contentDir().string(),
                                     "--data-dir", data.string()};
    if (c.autoplay) args.insert(args.end(), {"--autoplay", "1"});
    else args.insert(args.end(), {"--frames", "5"});
    args.insert(args.end(), c.output.begin(), c.output.end());
    const auto [code, err] = runArgs(args);
    EXPECT_EQ(code, 2) << err;
    EXPECT_NE(err.find("is in the data folder"), std::string::npos) << err;
    EXPECT_TRUE(readFile(store) == before) << "the store is untouched";
    EXPECT_FALSE(fs::exists(data / "trace.tsv"));
    EXPECT_FALSE(fs::exists(data / "shots"));
    auto reopened = cr::prefs::openPreferenceStore(data, {});
    EXPECT_EQ(reopened->getInt("PrivacyShoneOnce", 0), 1);
  }
  // Beside the folder is fine.
  const auto [code, err] = runArgs({"--headless", "--offline", "--frames", "5", "--content", crtest::contentDir().string(),
                                    "--data-dir", data.string(), "--trace", (tmp / "trace.tsv").string()});
  EXPECT_EQ(code, 0) << err;
}

}  // namespace
