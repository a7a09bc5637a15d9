// Opens addresses from the web build in a new browser tab (window.open, with no
// opener handed to the new page), with the same allow-list as the desktop
// (isOpenableUrl: https, http, market). The browser may block a tab opened
// outside a tap; then open() returns false.
#pragma once

#include "platform/net/UrlOpener.h"

namespace cr::net {

class WebUrlOpener final : public UrlOpener {
 public:
  bool open(const std::string& url) override;
};

}  // namespace cr::net
