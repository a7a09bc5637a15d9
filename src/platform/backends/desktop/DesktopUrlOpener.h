// Opens addresses with the system opener (xdg-open by default). The command
// runs with an argument vector, the address as its last argument, through
// posix_spawnp: no shell ever sees the address. The opener is not waited
// for; finished openers are reaped on every later open() and reap() call so
// none lingers as a zombie.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/net/UrlOpener.h"

namespace cr::net {

class DesktopUrlOpener final : public UrlOpener {
 public:
  // `command`: the program and its leading arguments; the address is added last.
  explicit DesktopUrlOpener(std::vector<std::string> command = {"xdg-open"});
  ~DesktopUrlOpener() override;
  DesktopUrlOpener(const DesktopUrlOpener&) = delete;
  DesktopUrlOpener& operator=(const DesktopUrlOpener&) = delete;

  bool open(const std::string& url) override;

  // Collects openers that have exited; returns how many are still running.
  std::size_t reap();
  // Waits for every opener to exit (tests, and shutdown when wanted).
  void waitAll();

 private:
  std::vector<std::string> command_;
  std::vector<pid_t> children_;
};

}  // namespace cr::net
