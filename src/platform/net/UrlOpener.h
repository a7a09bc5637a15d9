// Opening an address in the device's browser or store app. Only https, http
// and market addresses are opened; anything else is refused (false).
// `DesktopUrlOpener` runs the system opener; `RecordingUrlOpener` records.
#pragma once

#include <string>
#include <string_view>

namespace cr::net {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // True when the address was handed to the opener.
  virtual bool open(const std::string& url) = 0;
};

// The allow list: scheme https or http (with "//" and a host) or market (any
// case), no control characters, at most 8 KiB.
bool isOpenableUrl(std::string_view url);

}  // namespace cr::net
