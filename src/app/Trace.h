// The run trace: one event per line, tab-separated — frame number, game time in
// seconds with three decimals, kind (log, warning, error, scene, sound, ad, url),
// text — so a headless run can be read and checked afterwards.
#pragma once
#include <fstream>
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
  void write(const Engine& e, const char* kind, const std::string& text);
  bool isOpen() const { return out_.is_open(); }

 private:
  std::ofstream out_;
};

// Tabs and line breaks inside a text would break the format; they are written as \t and \n.
std::string escapeTraceText(const std::string& text);

}  // namespace cr::app
