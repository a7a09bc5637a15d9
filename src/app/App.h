// Boots the game: settings, services, the game's component types, a check of
// every scene before anything starts, then the desktop window or the headless loop.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Options.h"
#include "platform/core/Engine.h"

namespace cr::app {

// The content folder used when --content is not given: the installed one beside the
// running binary (<prefix>/bin/../share/chillyrolls), else ./content, else this checkout's.
std::filesystem::path defaultContentDir();
// The same search for a given binary path and working folder (either may be empty).
std::filesystem::path defaultContentDir(const std::filesystem::path& executable, const std::filesystem::path& cwd);

// Warnings of the services (the preference store, the sound device), held until
// the engine's log can take them. The store keeps its sink for the whole run (a
// write failing later says so), so the sink keeps this alive.
class ServiceWarnings {
 public:
  static std::shared_ptr<ServiceWarnings> make() { return std::shared_ptr<ServiceWarnings>(new ServiceWarnings); }
  static std::function<void(const std::string&)> sinkOf(const std::shared_ptr<ServiceWarnings>& w) {
    return [w](const std::string& text) {
      if (w->engine_) w->engine_->log().warning(text);
      else w->held_.push_back(text);
    };
  }
  // From now on warnings go to e's log (the services live inside e); returns those held until now.
  std::vector<std::string> attach(Engine& e) {
    engine_ = &e;
    return std::exchange(held_, {});
  }

 private:
  ServiceWarnings() = default;
  std::vector<std::string> held_;
  Engine* engine_ = nullptr;
};

// Builds an engine for these options with the real services (SQLite store in the
// data directory, curl HTTP, the system's connectivity and URL opener). Throws
// ContentError for a bad settings file. `listen` is called with the new engine
// before anything is logged, so that its log listeners (stderr, the trace) also
// get the start-up warnings (a store moved aside or kept in memory, no sound).
// The device is deviceWidth x deviceHeight pixels (a window's drawable); 0 x 0:
// the headless 720 x 1080 view with the banner's strip above it.
std::unique_ptr<Engine> makeEngine(const Options& o, int deviceWidth, int deviceHeight,
                                   const std::function<void(Engine&)>& listen = {});

// Sets the engine's language: --lang (ContentError when the content has no such
// table), else the grown-up's stored choice, else the first of `device` the
// tables answer, else English. Headless runs pass no device languages.
void chooseLanguage(Engine& e, const Options& o, const std::vector<std::string>& device);

// Builds every scene of the build order once, without running it, so a broken
// file stops the start with a precise message. Throws ContentError.
// `fitStamp`, when given, is a file that keeps the digest of the last measure
// of the texts (fit and letters) that passed (StringCheck::digest): while it
// holds the digest of this start's texts, tables and fonts, the texts are
// known to pass and are not measured again; after a measure that passes it is
// written (left as it was if it cannot be).
void validateContent(Engine& e, const std::filesystem::path& fitStamp = {});

// Runs the game as the options say; returns the process exit code. A run in the
// window is the process's last use of sound: its sound device is left open for
// the exit (a later open in the same process gets the silent device).
int run(const Options& o);

}  // namespace cr::app
