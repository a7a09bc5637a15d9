// Files the game writes for the person running it (screenshots, the trace) on
// a disk that is full or read-only: the run ends with a non-zero exit and a
// message, never exit 0 with empty or cut files.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/App.h"
#include "app/Autoplay.h"
#include "app/Options.h"
#include "platform/prefs/TempDir.h"
#include "support/Fixture.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;
  std::string out;
};

// Runs the game as main() does in a child process; `limitFileBytes` > 0 caps
// the size of every file it writes (RLIMIT_FSIZE).
Outcome runGame(const std::vector<std::string>& args, long limitFileBytes = 0) {
  char pattern[] = "/tmp/chilly-outputs-XXXXXX";
  const int fd = mkstemp(pattern);
  std::cout.flush();
  std::cerr.flush();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fd, 1);
    dup2(fd, 2);
    alarm(300);
    if (limitFileBytes > 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{static_cast<rlim_t>(limitFileBytes), static_cast<rlim_t>(limitFileBytes)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::string error;
    auto o = cr::app::parseOptions(args, error);
    int code = 2;
    if (!o) std::cerr << "chillyrolls: " << error << "\n";
    else code = cr::app::run(*o);
    std::cout.flush();
    std::cerr.flush();
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Outcome r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  std::ifstream in(pattern);
  std::stringstream s;
  s << in.rdbuf();
  r.out = s.str();
  close(fd);
  unlink(pattern);
  return r;
}

TEST(OutputFaults, ScreenshotsThatCannotBeWrittenEndTheRunWithAMessage) {
  cr::testing::TempDir tmp;
  const fs::path full = tmp / "full", readOnly = tmp / "ro";
  fs::create_directories(full);
  fs::create_directories(readOnly);
  // A disk of 64 KiB holds no screenshot of the whole screen; a read-only one none at all.
  bool mounted = mount("tmpfs", full.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
  if (mounted && mount("tmpfs", readOnly.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_RDONLY, "size=64k") != 0) {
    umount2(full.c_str(), MNT_DETACH);
    mounted = false;
  }
  const struct {
    const char* name;
    fs::path dir;
    long limit;
  } cases[] = {
      {"a full disk", mounted ? full : tmp / "limited", mounted ? 0 : 16 << 10},
      {"a read-only disk", readOnly, 0},
  };
  for (const auto& c : cases) {
    if (!mounted && c.dir == readOnly) continue;  // root writes through permission bits: only a mount is read-only
    SCOPED_TRACE(c.name);
    const Outcome r = runGame({"--headless", "--offline", "--autoplay", "1", "--seed", "1", "--content",
                               crtest::contentDir().string(), "--screenshots", c.dir.string()},
                              c.limit);
    EXPECT_EQ(r.code, 1) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_NE(r.out.find("chillyrolls: cannot write the screenshot " + (c.dir / "visit1-01-").string()), std::string::npos)
        << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    std::error_code ec;
    for (auto& e : fs::directory_iterator(c.dir, ec))
      EXPECT_GT(fs::file_size(e.path()), 0u) << e.path() << ": a file the run left behind is whole or absent";
  }
  if (mounted) {
    umount2(readOnly.c_str(), MNT_DETACH);
    umount2(full.c_str(), MNT_DETACH);
  }
}

}  // namespace
