// The command line of `chillyrolls`.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cr::app {

struct Options {
  std::filesystem::path contentDir;    // --content DIR (default: the content folder next to the build)
  std::filesystem::path dataDir;       // --data-dir DIR (default: $XDG_DATA_HOME/chillyrolls)
  std::filesystem::path settingsFile;  // --settings FILE (default: <content>/settings.json)
  std::vector<std::string> settings;   // --set Type.field=value (repeatable)
  bool headless = false;               // --headless
  int autoplay = 0;                    // --autoplay N (visits, headless)
  int monkey = 0;                      // --monkey SECONDS (random hands first, headless)
  std::string monkeyFrom;              // --monkey-from PHASE (the autoplay plays up to it first)
  uint64_t seed = 0;                   // --seed S (0: from the clock)
  bool seedGiven = false;
  std::filesystem::path screenshots;  // --screenshots DIR
  std::filesystem::path trace;        // --trace FILE
  bool offline = false;               // --offline
  int frames = 0;                     // --frames N (headless without autoplay: run N frames)
  int width = 480, height = 720;      // --size WxH (the window, or the headless device; unless given,
                                      // headless runs a 720x1080 view with the banner's strip above it)
  bool sizeGiven = false;
  std::string startScene;   // --scene NAME (default: build index 0)
  std::string language;     // --lang CODE (default: the grown-up's choice, else the device's;
                            // headless: English)
  bool checkTexts = false;  // --check-texts (print how every text fits, in every language)
  bool help = false;
};

// Parses argv; on a bad argument returns nothing and sets `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage();

// What to tell when an output of `o` (the trace, the screenshots) would be
// written into `dataDir`, where the player's progress is kept: by its path,
// through a link, or as another name of a file there. Empty when none is.
std::string outputInDataFolder(const Options& o, const std::filesystem::path& dataDir);

}  // namespace cr::app
