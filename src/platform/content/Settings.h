// Settings: values for scene-configured fields by "ComponentType.field"
// (e.g. "MobAdsNetwork.PackageName"). They come from a JSON settings file
// ({"ServerIconAD.fetchURL": "https://..."}) and from the command line
// (--set ServerIconAD.fetchURL=https://...); the engine applies them to every
// component of that type as it is loaded. A bad file stops the start with a
// message naming it.
#pragma once
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace cr {

using SettingsMap = std::map<std::string, nlohmann::json>;

// Reads a settings file into `out` (later values win). Throws ContentError.
void loadSettingsFile(const std::filesystem::path& file, SettingsMap& out);
// "Type.field=value": the value is read as JSON when it parses (numbers, true,
// lists), else taken as a plain string. Throws ContentError on a malformed pair.
void applySettingArgument(const std::string& arg, SettingsMap& out);

}  // namespace cr
