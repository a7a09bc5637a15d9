/*
 * Sorts each address into one of two lists by isOpenableUrl and launches nothing; clear empties
 * both.
 */
#include "platform/net/RecordingUrlOpener.h"

namespace cr::net {

bool RecordingUrlOpener::open(const std::string& url) {
  if (!isOpenableUrl(url)) {
    refused_.push_back(url);
    return false;
  }
  opened_.push_back(url);
  return true;
}

void RecordingUrlOpener::clear() {
  opened_.clear();
  refused_.clear();
}

}  // namespace cr::net
