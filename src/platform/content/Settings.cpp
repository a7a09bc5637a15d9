/*
 * Both entry points hold a key to the same rule and then assign into the caller's map, so a later
 * call replaces an earlier value. Entries stored before a bad key are still there when the error
 * is thrown.
 */
#include "platform/content/Settings.h"

#include "platform/content/ContentError.h"
#include "platform/content/SceneLoader.h"

namespace cr {

namespace {
void checkKey(const std::string& key, const std::string& where) {
  auto dot = key.find('.');
  // Just the first dot counts: ".x" and "Text." are refused, "A.b.c" passes.
  if (dot == std::string::npos || dot == 0 || dot + 1 == key.size())
    throw ContentError({where, "", "", key}, "a setting is named \"ComponentType.field\"");
}
}  // namespace

void loadSettingsFile(const std::filesystem::path& file, SettingsMap& out) {
  nlohmann::json doc = SceneLoader::readJsonFile(file, caps::kSettingsBytes);
  if (!doc.is_object()) throw ContentError({file.string(), "", "", ""}, "expected an object of \"Type.field\": value");
  for (auto& [k, v] : doc.items()) {
    if (k.rfind("//", 0) == 0) continue;  // "// note" keys carry comments
    checkKey(k, file.string());
    out[k] = v;
  }
}

void applySettingArgument(const std::string& arg, SettingsMap& out) {
  auto eq = arg.find('=');
  if (eq == std::string::npos) throw ContentError({"command line", "", "", arg}, "expected --set Type.field=value");
  std::string key = arg.substr(0, eq), value = arg.substr(eq + 1);
  checkKey(key, "command line");
  nlohmann::json parsed;
  try {
    parsed = SceneLoader::parseJson(value, "command line");
  } catch (const ContentError&) {
    parsed = nlohmann::json(value);  // not JSON: a plain string
  }
  // A value that parses to an object, such as {"a":1}, is stored as its source text instead.
  out[key] = parsed.is_object() ? nlohmann::json(value) : parsed;
}

}  // namespace cr
