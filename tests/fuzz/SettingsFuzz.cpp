// Fuzzes the settings file and the command-line "Type.field=value" form: a
// bad file or pair ends in a ContentError, never in a crash or another error.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/content/ContentError.h"
#include "platform/content/Settings.h"

namespace {
const std::filesystem::path& scratch() {
  static const std::filesystem::path p =
      std::filesystem::temp_directory_path() / ("chilly-fuzz-settings-" + std::to_string(::getpid()) + ".json");
  return p;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(scratch(), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  cr::SettingsMap map;
  try {
    cr::loadSettingsFile(scratch(), map);
  } catch (const cr::ContentError&) {
  }
  cr::SettingsMap args;
  try {
    cr::applySettingArgument(text, args);
  } catch (const cr::ContentError&) {
  }
  return 0;
}
