// The grown-up check that stands before every address the game opens.
//
// Engine::openUrl is the one place an address leaves the game: it asks the gate
// first and hands the address to the UrlOpener only once the gate says it was
// passed. The gate is game content (a popup a young child cannot answer); the
// engine makes it on first need from the content's resource "GrownUpCheck",
// whose component registers itself with Engine::setUrlGate.
#pragma once

#include <functional>
#include <string>

namespace cr::net {

class UrlGate {
 public:
  virtual ~UrlGate() = default;
  // Asks for `url`. Returns false when it cannot ask now (a check is already
  // open); then `decided` is never called. Otherwise `decided` runs once, later:
  // true when a grown-up passed the check, false when it was cancelled.
  virtual bool ask(const std::string& url, std::function<void(bool passed)> decided) = 0;
  // Whether a check is open now.
  virtual bool asking() const = 0;
  // Ends an open check as cancelled (the back key).
  virtual void cancel() = 0;
};

}  // namespace cr::net
