// The run trace: one event per line, tab-separated — frame number, game time in
// seconds with three decimals, kind (log, warning, error, scene, sound, ad, url),
// text — so a headless run can be read and checked afterwards.
#pragma once
#include <fstream>
#include <functional>
#include <string>

namespace cr {
class Engine;
}

namespace cr::app {

class Trace {
 public:
  // Opens the file; false (with `error`) when it cannot be written.
  bool open(const std::string& path, std::string& error);
  // Subscribes to the engine's log, scene loads and sounds.
  void attach(Engine& e);
  // Writes one line and flushes it, so that a full disk shows at the line it
  // could not take; after a failed write nothing more is written.
  void write(const Engine& e, const char* kind, const std::string& text);
  bool isOpen() const { return out_.is_open(); }
  // Why the first failed write failed; empty while every line went through.
  const std::string& failure() const { return failure_; }
  // Called once, at the first failed write, with failure().
  void onFailure(std::function<void(const std::string&)> f) { onFailure_ = std::move(f); }

 private:
  std::ofstream out_;
  std::string path_;
  std::string failure_;
  std::function<void(const std::string&)> onFailure_;
};

// Tabs and line breaks inside a text would break the format; they are written as \t and \n.
std::string escapeTraceText(const std::string& text);

}  // namespace cr::app
