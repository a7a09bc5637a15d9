// A URL opener that records what it was asked to open (tests and headless
// runs). It applies the same allow list as the desktop opener.
#pragma once

#include <string>
#include <vector>

#include "platform/net/UrlOpener.h"

namespace cr::net {

class RecordingUrlOpener final : public UrlOpener {
 public:
  bool open(const std::string& url) override;

  const std::vector<std::string>& opened() const { return opened_; }    // accepted, in order
  const std::vector<std::string>& refused() const { return refused_; }  // refused by the allow list
  void clear();

 private:
  std::vector<std::string> opened_;
  std::vector<std::string> refused_;
};

}  // namespace cr::net
