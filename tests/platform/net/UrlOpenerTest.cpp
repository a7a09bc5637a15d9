// Opening addresses: the scheme allow list, the recording opener, and the
// desktop opener handing the address over whole, with no shell, and reaping.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/backends/desktop/DesktopUrlOpener.h"
#include "platform/net/RecordingUrlOpener.h"
#include "platform/prefs/TempDir.h"

namespace cr::net {
namespace {

using cr::testing::readFile;
using cr::testing::TempDir;

TEST(UrlOpener, AllowsOnlyHttpsHttpAndMarket) {
  // The NUL case gives its length by hand: the text up to the last slash is 20 characters, so 21
  // keeps the NUL and drops the x. From the bare literal the string would end before the NUL and
  // be an acceptable address. The last case is 20 + 9000 = 9020 characters and is refused for its
  // length alone.
  const struct {
    std::string url;
    bool ok;
  } cases[] = {
      {"https://example.org/store/apps/details?id=com.example.game", true},
      {"http://example.org/privacy", true},
      {"market://details?id=com.example.game", true},
      {"MARKET://details?id=x", true},
      {"HtTpS://example.org", true},
      {"https://example.org/a b?q=\"x\";$(reboot)`id`'y'", true},  // odd but harmless: passed as one argument
      {"market:", false},
      {"https://", false},
      {"https:/example.org", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://x#Intent;end", false},
      {"mailto:a@example.org", false},
      {"tel:123", false},
      {"ftp://example.org/", false},
      {"--help", false},
      {"-https://example.org", false},
      {" https://example.org", false},
      {"https://example.org/\nrm -rf /", false},
      {std::string("https://example.org/\0x", 21), false},
      {"", false},
      {"https://example.org/" + std::string(9000, 'a'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(isOpenableUrl(c.url), c.ok) << c.url;
}

TEST(RecordingUrlOpener, RecordsOpenedAndRefusedAddresses) {
  RecordingUrlOpener opener;
  EXPECT_TRUE(opener.open("market://details?id=a"));
  EXPECT_FALSE(opener.open("file:///etc/passwd"));
  EXPECT_TRUE(opener.open("https://example.org/x"));
  EXPECT_EQ(opener.opened(), (std::vector<std::string>{"market://details?id=a", "https://example.org/x"}));
  EXPECT_EQ(opener.refused(), (std::vector<std::string>{"file:///etc/passwd"}));
  opener.clear();
  EXPECT_TRUE(opener.opened().empty());
  EXPECT_TRUE(opener.refused().empty());
}

// An opener that writes its last argument to a file: sh runs the fixed
// script below, and the address reaches it only as $1.
DesktopUrlOpener recordingDesktopOpener(const std::filesystem::path& out) {
  // After the script, sh takes the next argument as $0 and the one after it as $1. The path must
  // stay last here, so that the address the opener appends lands in $1.
  return DesktopUrlOpener({"/bin/sh", "-c", "printf '%s' \"$1\" > \"$0\"", out.string()});
}

TEST(DesktopUrlOpener, PassesTheAddressWholeWithoutAShell) {
  TempDir dir;
  // In an unquoted shell line the semicolon would run the first touch; wrapped in single or double
  // quotes, the address's own quotes would break out and $(...) would run the second.
  const std::string tricky = "https://example.org/a b?x=\"q\";touch " + (dir / "pwned").string() + ";y='$(touch " +
                             (dir / "pwned2").string() + ")'&z=`id`|cat";
  DesktopUrlOpener opener = recordingDesktopOpener(dir / "out");
  ASSERT_TRUE(opener.open(tricky));
  // The child writes the file in its own process, so a read before it ends could find nothing or
  // half the address.
  opener.waitAll();
  EXPECT_EQ(readFile(dir / "out"), tricky);
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned2"));
}

TEST(DesktopUrlOpener, RefusedOrUnstartableOpenersReturnFalse) {
  TempDir dir;
  DesktopUrlOpener opener = recordingDesktopOpener(dir / "out");
  EXPECT_FALSE(opener.open("file:///etc/passwd"));
  EXPECT_FALSE(opener.open("--version"));
  opener.waitAll();
  EXPECT_FALSE(std::filesystem::exists(dir / "out")) << "nothing was started";

  // Now the address is fine and the command is not: one names no existing program, the next is
  // empty.
  DesktopUrlOpener missing({"chilly-no-such-opener-program"});
  EXPECT_FALSE(missing.open("https://example.org/"));
  DesktopUrlOpener empty(std::vector<std::string>{});
  EXPECT_FALSE(empty.open("https://example.org/"));
}

TEST(DesktopUrlOpener, FinishedOpenersAreReapedWithoutWaiting) {
  DesktopUrlOpener opener({"/bin/true"});
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(opener.open("https://example.org/" + std::to_string(i)));
  std::size_t running = 5;
  for (int i = 0; i < 2000 && running > 0; ++i) {
    running = opener.reap();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(running, 0u);
  // No child of this process is left, not even as a zombie.
  errno = 0;
  // With WNOHANG, waitpid gives 0 while a child still runs and a pid for one that has ended
  // unreaped; -1 with ECHILD means no child at all. It asks about the whole process, so a child
  // left by an earlier test would fail this too.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace cr::net
