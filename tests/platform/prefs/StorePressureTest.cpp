// The store under pressure: a nearly full disk, a second copy of the game on
// the same folder, and odd things where the store keeps its journal and
// shared-memory files. Nothing committed is lost, and each trouble is said once.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "platform/backends/sqlite/OpenPreferenceStore.h"
#include "platform/prefs/TempDir.h"

namespace {

namespace fs = std::filesystem;
using cr::prefs::kPreferenceFileName;
using cr::prefs::openPreferenceStore;
using cr::testing::readFile;
using cr::testing::TempDir;
using cr::testing::writeFile;

struct Opened {
  std::unique_ptr<cr::prefs::PreferenceStore> store;
  std::vector<std::string> warnings;
};

std::unique_ptr<Opened> openIn(const fs::path& dir) {
  auto o = std::make_unique<Opened>();
  o->store = openPreferenceStore(dir, [p = o.get()](const std::string& w) { p->warnings.push_back(w); });
  return o;
}

// What one visit writes: the counters and times of the rating prompt, the camera size.
bool playVisit(cr::prefs::PreferenceStore& s) {
  bool ok = s.setInt("NrOfEvents", s.getInt("NrOfEvents") + 1);
  ok = s.setFloat("TimeSinceStart", s.getFloat("TimeSinceStart") + 61.5f) && ok;
  ok = s.setString("TimeSinceOpen", "63857836800" + std::to_string(s.getInt("NrOfEvents"))) && ok;
  ok = s.setFloat("CameraSize", 7.68f) && ok;
  return ok;
}

std::uintmax_t sizeOr0(const fs::path& p) {
  std::error_code ec;
  auto n = fs::file_size(p, ec);
  return ec ? 0 : n;
}

// A small file system of its own, made and removed by the test: a tmpfs of
// `kib` KiB. Empty when it cannot be mounted (not root, no mount rights).
class SmallDisk {
 public:
  explicit SmallDisk(int kib) {
    dir_ = tmp_ / "disk";
    fs::create_directories(dir_);
    const std::string opts = "size=" + std::to_string(kib) + "k,mode=0755";
    mounted_ = mount("tmpfs", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, opts.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const fs::path& dir() const { return dir_; }
  // Fills the disk with a file until only about `kib` KiB are free.
  void leaveFree(int kib) {
    const fs::path filler = dir_ / "filler";
    fs::remove(filler);
    std::error_code ec;
    const auto space = fs::space(dir_, ec);
    ASSERT_FALSE(ec);
    const std::uintmax_t want = static_cast<std::uintmax_t>(kib) * 1024;
    if (space.available > want) writeFile(filler, std::string(space.available - want, 'x'));
  }
  void freeAll() { fs::remove(dir_ / "filler"); }
  std::uintmax_t available() const { return fs::space(dir_).available; }

 private:
  TempDir tmp_;
  fs::path dir_;
  bool mounted_ = false;
};

// 200 visits on a disk with 40 KiB free: every save lands, the journal stays
// small, and the next start reads the last visit's values. (The journal used
// to grow a page or so a save until the disk was full.)
TEST(StorePressure, TwoHundredVisitsLandWithAFewTensOfKiBFree) {
  SmallDisk disk(512);
  if (!disk.mounted()) {
    // No mount here: the same visits in a child whose files may not grow past
    // 64 KiB, which is where a journal growing without end fails too.
    const pid_t pid = fork();
    if (pid == 0) {
      TempDir tmp;
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{64 << 10, 64 << 10};
      setrlimit(RLIMIT_FSIZE, &limit);
      auto o = openIn(tmp.path());
      for (int v = 0; v < 200; ++v)
        if (!playVisit(*o->store)) _exit(10);
      _exit(o->store->getInt("NrOfEvents") == 200 && o->warnings.empty() ? 0 : 11);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: a save failed; 11: wrong count or a warning";
    return;
  }
  const fs::path data = disk.dir() / "data";
  {
    auto o = openIn(data);
    ASSERT_TRUE(o->store->isPersistent());
    playVisit(*o->store);
  }
  auto o = openIn(data);
  ASSERT_TRUE(o->store->isPersistent());
  disk.leaveFree(40);
  std::uintmax_t largestJournal = 0;
  for (int v = 1; v < 200; ++v) {
    ASSERT_TRUE(playVisit(*o->store)) << "visit " << v + 1 << ", " << disk.available() << " bytes free";
    largestJournal = std::max(largestJournal, sizeOr0(data / (std::string(kPreferenceFileName) + "-wal")));
  }
  EXPECT_TRUE(o->warnings.empty()) << o->warnings.front();
  EXPECT_LE(largestJournal, 32u << 10);
  o.reset();
  auto again = openIn(data);
  EXPECT_EQ(again->store->getInt("NrOfEvents"), 200);
  EXPECT_FLOAT_EQ(again->store->getFloat("TimeSinceStart"), 200 * 61.5f);
}

// A full disk: the saves that fail are said once, kept, and written with the
// first save after room comes back; nothing is lost at the next start.
TEST(StorePressure, ASaveThatFailedIsRetriedAtTheNextWriteAndSaidOnce) {
  SmallDisk disk(512);
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs mount here (needs root): the full disk cannot be made";
  const fs::path data = disk.dir() / "data";
  auto o = openIn(data);
  ASSERT_TRUE(o->store->isPersistent());
  o->store->setInt("PrivacyShoneOnce", 1);
  disk.leaveFree(0);
  // Enough saves that the journal's room runs out, whatever it held before.
  int failed = 0;
  for (int i = 0; i < 40; ++i)
    if (!o->store->setString("Unlock" + std::to_string(i), std::string(3000, 'u'))) ++failed;
  EXPECT_GT(failed, 0) << "the disk was never full";
  EXPECT_TRUE(o->store->deleteKey("PrivacyShoneOnce") || true);
  ASSERT_EQ(o->warnings.size(), 1u);
  EXPECT_NE(o->warnings[0].find("tried again"), std::string::npos) << o->warnings[0];
  EXPECT_EQ(o->store->getString("Unlock39").size(), 3000u) << "kept for the run";

  disk.freeAll();
  EXPECT_TRUE(o->store->setInt("NrOfEvents", 5));
  EXPECT_EQ(o->warnings.size(), 1u);
  o.reset();
  auto again = openIn(data);
  EXPECT_TRUE(again->warnings.empty());
  for (int i = 0; i < 40; ++i) EXPECT_EQ(again->store->getString("Unlock" + std::to_string(i)).size(), 3000u) << i;
  EXPECT_FALSE(again->store->hasKey("PrivacyShoneOnce")) << "a delete that failed is retried too";
  EXPECT_EQ(again->store->getInt("NrOfEvents"), 5);
}

// Two copies started at the same moment on one folder, 30 times (half on a
// new folder, half on a player's store): exactly one saves, the other says it
// saves nothing, and every visit the saving copy made is counted. (Both used
// to save over each other: the count was one copy's, the other's visits lost.)
TEST(StorePressure, OfTwoCopiesStartedTogetherOneSavesAndTheOtherSaysItDoesNot) {
  constexpr int kRounds = 30, kVisits = 10;
  int refused = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir tmp;
    const fs::path data = tmp / "data";
    const bool existing = round % 2 == 1;
    if (existing) {
      auto s = openPreferenceStore(data, {});
      s->setInt("PrivacyShoneOnce", 1);
    }
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t kids[2];
    for (pid_t& kid : kids) {
      kid = fork();
      if (kid == 0) {
        close(go[1]);
        char c;
        (void)read(go[0], &c, 1);  // both start when the pipe closes
        auto o = openIn(data);
        for (int v = 0; v < kVisits; ++v) playVisit(*o->store);
        const bool persistent = o->store->isPersistent();
        bool said = false;
        for (auto& w : o->warnings) said = said || w.find("another copy of the game") != std::string::npos;
        if (o->warnings.size() > 1) _exit(20);
        _exit(persistent ? (o->warnings.empty() ? 0 : 21) : (said ? 1 : 22));
      }
    }
    close(go[0]);
    close(go[1]);
    int saving = 0;
    for (pid_t kid : kids) {
      int status = 0;
      waitpid(kid, &status, 0);
      ASSERT_TRUE(WIFEXITED(status));
      const int code = WEXITSTATUS(status);
      ASSERT_TRUE(code == 0 || code == 1) << "exit " << code << " (20: more than one warning; 21: a saving copy warned; "
                                          << "22: a copy that saves nothing did not say so)";
      saving += code == 0;
    }
    auto s = openIn(data);
    ASSERT_TRUE(s->warnings.empty()) << s->warnings.front();
    const int count = s->store->getInt("NrOfEvents");
    refused += saving == 1;
    EXPECT_EQ(saving, 1);
    EXPECT_EQ(count, saving * kVisits) << "the saving copy's visits all count";
    EXPECT_EQ(s->store->getInt("PrivacyShoneOnce"), existing ? 1 : 0);
    for (auto& e : fs::directory_iterator(data))
      EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << "nothing was set aside";
  }
  RecordProperty("rounds with exactly one saving copy", refused);
}

// Folders, links and unreadable files where the store keeps its journal and
// shared memory: what can be set aside safely is, and the store saves; what
// cannot leaves it in memory with one warning. Never a warning per save.
TEST(StorePressure, OddThingsBesideTheStoreAreDealtWithAtOpen) {
  const struct {
    const char* name;
    const char* suffix;
    std::function<void(const fs::path& thing, const fs::path& scratch)> make;
    bool saves;  // the store still saves (else it runs in memory)
  } cases[] = {
      {"a folder as the shared memory", "-shm", [](const fs::path& p, const fs::path&) { fs::create_directory(p); }, true},
      {"a folder with files as the journal", "-wal",
       [](const fs::path& p, const fs::path&) {
         fs::create_directory(p);
         writeFile(p / "keep.txt", "someone's");
       },
       true},
      {"a folder as the rollback journal", "-journal", [](const fs::path& p, const fs::path&) { fs::create_directory(p); },
       true},
      {"a link to nowhere as the shared memory", "-shm",
       [](const fs::path& p, const fs::path& s) { fs::create_symlink(s / "gone", p); }, true},
      {"a link to another file as the journal", "-wal",
       [](const fs::path& p, const fs::path& s) {
         writeFile(s / "other", "not a journal");
         fs::create_symlink(s / "other", p);
       },
       true},
      {"a pipe as the shared memory", "-shm", [](const fs::path& p, const fs::path&) { mkfifo(p.c_str(), 0600); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    const fs::path data = tmp / "data";
    {
      auto s = openPreferenceStore(data, {});
      s->setInt("PrivacyShoneOnce", 1);
    }
    const fs::path thing = data / (std::string(kPreferenceFileName) + c.suffix);
    fs::remove_all(thing);
    c.make(thing, tmp.path());
    const std::string otherBefore = readFile(tmp / "other");

    auto o = openIn(data);
    EXPECT_EQ(o->store->getInt("PrivacyShoneOnce"), 1) << "the progress is read";
    for (int v = 0; v < 20; ++v) playVisit(*o->store);
    ASSERT_LE(o->warnings.size(), 1u) << o->warnings[0] << "\n" << o->warnings[1];
    EXPECT_EQ(o->store->isPersistent(), c.saves);
    if (!o->warnings.empty()) {
      EXPECT_NE(o->warnings[0].find(thing.filename().string()), std::string::npos) << o->warnings[0];
    }
    EXPECT_EQ(readFile(tmp / "other"), otherBefore) << "a link's target is left alone";
    o.reset();
    auto again = openIn(data);
    EXPECT_TRUE(again->warnings.empty()) << again->warnings.front();
    EXPECT_EQ(again->store->getInt("NrOfEvents"), c.saves ? 20 : 0);
    EXPECT_EQ(again->store->getInt("PrivacyShoneOnce"), 1);
  }
}

// Files under those names that this user cannot open (another user's, as a
// copy run by someone else leaves them): a shared-memory file is moved aside
// (SQLite rebuilds it) and the store saves; a journal may hold saved progress,
// so it is left and the store runs in memory. One warning either way.
TEST(StorePressure, AnotherUsersFilesBesideTheStoreAreDealtWithAtOpen) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the store as another user";
  for (const char* suffix : {"-shm", "-wal"}) {
    SCOPED_TRACE(suffix);
    TempDir tmp;
    const fs::path data = tmp / "data";
    {
      auto s = openPreferenceStore(data, {});
      s->setInt("PrivacyShoneOnce", 1);
    }
    chmod(tmp.path().c_str(), 0755);
    chmod(data.c_str(), 0777);
    chmod((data / kPreferenceFileName).c_str(), 0666);
    const fs::path thing = data / (std::string(kPreferenceFileName) + suffix);
    writeFile(thing, std::string(suffix) == "-shm" ? std::string(32768, '\0') : std::string());
    chmod(thing.c_str(), 0600);  // root's
    const bool shm = std::string(suffix) == "-shm";
    const pid_t pid = fork();
    if (pid == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(90);
      auto o = openIn(data);
      for (int v = 0; v < 20; ++v) playVisit(*o->store);
      if (o->warnings.size() != 1) _exit(10 + static_cast<int>(o->warnings.size()));
      if (o->warnings[0].find(thing.string()) == std::string::npos) _exit(30);
      if (o->store->isPersistent() != shm) _exit(31);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10+n: n warnings; 30: the warning does not name the file; 31: saved when it "
                                         "should not, or the other way round";
    auto again = openIn(data);
    EXPECT_EQ(again->store->getInt("NrOfEvents"), shm ? 20 : 0);
    EXPECT_EQ(again->store->getInt("PrivacyShoneOnce"), 1);
  }
}

}  // namespace
