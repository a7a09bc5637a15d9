/*
 * Starts the opener as a child process and keeps its pid in children_ until waitpid has collected
 * it. The destructor reaps without waiting, so an opener still running outlives this object.
 */
#include "platform/backends/desktop/DesktopUrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace cr::net {

DesktopUrlOpener::DesktopUrlOpener(std::vector<std::string> command) : command_(std::move(command)) {}

DesktopUrlOpener::~DesktopUrlOpener() { reap(); }

bool DesktopUrlOpener::open(const std::string& url) {
  reap();
  if (!isOpenableUrl(url) || command_.empty()) return false;

  std::vector<char*> argv;
  for (auto& part : command_) argv.push_back(part.data());
  // argv needs writable char pointers, so the const url is copied; the copy must live until the
  // spawn returns.
  std::string address = url;
  argv.push_back(address.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener gets no input and none of the game's files or sockets.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Closes descriptors 3 and up in the child; it still shares standard output and error.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  children_.push_back(pid);
  return true;
}

std::size_t DesktopUrlOpener::reap() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    // With WNOHANG a result of 0 means still running, so that pid stays in the list.
    const pid_t r = waitpid(pid, &status, WNOHANG);
    // ECHILD: someone else collected it (or SIGCHLD is ignored).
    return r == pid || (r < 0 && errno == ECHILD);
  });
  return children_.size();
}

void DesktopUrlOpener::waitAll() {
  for (pid_t pid : children_) {
    int status = 0;
    // Only an interrupted wait is repeated; any other failure, such as a child already collected,
    // moves on.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  children_.clear();
}

}  // namespace cr::net
