#include "app/App.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#include "app/StringCheck.h"
#include "game/GameComponents.h"
#include "platform/backends/sdl/SdlMixerAudioDevice.h"
#include "platform/backends/simulated/SimulatedPrimaryAdSdk.h"
#include "platform/backends/simulated/SimulatedSecondAdSdk.h"
#include "platform/clock/SystemClock.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentFile.h"
#include "platform/content/SceneLoader.h"
#include "platform/content/Settings.h"
#include "platform/backends/sqlite/OpenPreferenceStore.h"
#include "platform/core/PlatformServices.h"
#include "platform/core/StartTimes.h"
#include "platform/lang/Locale.h"
#include "platform/lang/Strings.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Assets.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody2D.h"
#include "promo/ServerIconAD.h"
#include "shell/SceneFlow.h"

namespace cr::app {

// A folder counts only if it holds scenes/build.json, so an empty or unrelated "content" folder is
// passed over. The last choice, the source checkout, is returned without that test; a missing
// build order there shows up later, in validateContent.
std::filesystem::path defaultContentDir(const std::filesystem::path& executable, const std::filesystem::path& cwd) {
  namespace fs = std::filesystem;
  // The error_code overload makes an unreadable path count as holding no content instead of
  // throwing and ending the search.
  auto holdsContent = [](const fs::path& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_regular_file(dir / "scenes" / "build.json", ec);
  };
  // An installed game keeps its content in <prefix>/share/chillyrolls beside <prefix>/bin.
  if (!executable.empty()) {
    // Two parent steps drop the file name and its folder: /opt/x/bin/game gives /opt/x, then
    // /opt/x/share/chillyrolls.
    auto installed = executable.parent_path().parent_path() / "share" / "chillyrolls";
    if (holdsContent(installed)) return installed;
  }
  if (holdsContent(cwd / "content")) return cwd / "content";
  return fs::path(CHILLY_SOURCE_DIR) / "content";
}

std::filesystem::path defaultContentDir() {
  std::error_code ec;
  // This link exists on Linux. Where it cannot be read, the path is left empty and the search
  // skips the installed folder.
  auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) executable.clear();
  auto cwd = std::filesystem::current_path(ec);
  if (ec) cwd.clear();
  return defaultContentDir(executable, cwd);
}

std::unique_ptr<Engine> makeEngine(const Options& o, int deviceWidth, int deviceHeight,
                                   const std::function<void(Engine&)>& listen) {
  EngineConfig cfg;
  cfg.contentDir = o.contentDir.empty() ? defaultContentDir() : o.contentDir;
  cfg.seed = o.seedGiven ? o.seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  cfg.deviceWidth = deviceWidth;
  cfg.deviceHeight = deviceHeight;
  auto settingsFile = o.settingsFile.empty() ? cfg.contentDir / "settings.json" : o.settingsFile;
  if (!o.settingsFile.empty() || pathExists(settingsFile)) loadSettingsFile(settingsFile, cfg.settings);
  cfg.settingsLabel = settingsFile.string();
  for (auto& s : o.settings) applySettingArgument(s, cfg.settings);
  if (!o.settings.empty()) cfg.settingsLabel += " (with --set)";

  auto startup = ServiceWarnings::make();
  auto warn = ServiceWarnings::sinkOf(startup);
  EngineServices services;
  PlatformServiceOptions platform;
  platform.dataDir = o.dataDir.empty() ? prefs::defaultDataDir() : o.dataDir;
  platform.offline = o.offline;
  platform.warn = warn;
  net::HttpOptions& httpOptions = platform.http;  // images come only from the icon catalogue: its caps apply
  httpOptions.image = {ServerIconAD::kMaxImageBytes, ServerIconAD::kMaxImageSide, ServerIconAD::kMaxImageSide};
  // The catalogue's local test host (checked to be this machine when the scenes load).
  if (auto host = cfg.settings.find("ServerIconAD.plainHttpTestHost");
      host != cfg.settings.end() && host->second.is_string() && net::isLoopbackHost(host->second.get<std::string>()))
    httpOptions.plainHttpHost = host->second.get<std::string>();
  // The desktop's or the browser's, whichever backend set this build links.
  openPlatformServices(services, platform);
  services.clock = std::make_unique<SystemClock>();
  // The window plays sound; headless runs stay silent (and never need a sound device).
  if (o.headless) services.audio = std::make_unique<SilentAudioDevice>();
  else services.audio = openAudioDevice(warn);
  starttimes::mark("services open");
  services.primaryAds = std::make_unique<adsdk::SimulatedPrimaryAdSdk>();
  services.secondAds = std::make_unique<adsdk::SimulatedSecondAdSdk>();
  auto engine = std::make_unique<Engine>(cfg, std::move(services));
  if (listen) listen(*engine);
  for (auto& w : startup->attach(*engine)) engine->log().warning(w);
  registerGameComponents(engine->registry());
  chooseLanguage(*engine, o, o.headless ? std::vector<std::string>() : deviceLanguages());
  return engine;
}

void chooseLanguage(Engine& e, const Options& o, const std::vector<std::string>& device) {
  Strings& strings = e.strings();
  std::vector<std::string> codes;
  for (const auto& t : strings.tables()) codes.push_back(t.code);
  if (!o.language.empty()) {
    if (!e.setLanguage(o.language)) {
      std::string names;
      for (auto& c : codes) names += (names.empty() ? "" : ", ") + c;
      throw ContentError({(e.config().contentDir / "strings").string(), "", "", ""},
                         "--lang " + o.language + ": the game has no such language (" + names + ")");
    }
    return;
  }
  // The grown-up's choice, kept by the grown-ups' corner, then the device's.
  const std::string stored = e.prefs().getString(kLanguageKey);
  if (!stored.empty() && e.setLanguage(stored)) return;
  if (auto found = lang::match(device, codes)) e.setLanguage(*found);
}

namespace {
// Objects under and including `o` that the physics makes a body for.
int bodiesIn(const SceneObject& o) {
  int n = 0;
  for (const auto& c : o.components())
    if (dynamic_cast<const Collider*>(c.get()) || dynamic_cast<const Rigidbody2D*>(c.get())) {
      n = 1;
      break;
    }
  for (const auto& child : o.children()) n += bodiesIn(*child);
  return n;
}

void checkBodies(int bodies, const std::filesystem::path& file) {
  if (bodies > caps::kMaxBodiesPerFile)
    throw ContentError({file.string(), "", "", ""},
                       "holds " + std::to_string(bodies) + " physics bodies (objects with a collider or a rigid body); " +
                           "a file may hold at most " + std::to_string(caps::kMaxBodiesPerFile));
}

// The names of the .json files directly in `dir`, sorted; none when it is missing.
std::vector<std::string> jsonFilesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // A missing folder sets ec at once and gives no names; an error part way ends the walk and keeps
  // the names found so far.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") names.push_back(it->path().stem().string());
  // Directory order is unspecified; sorting makes the same broken file the first one reported on
  // every machine.
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

namespace {
std::string readStamp(const std::filesystem::path& file) {
  std::string why;
  if (file.empty() || !pathExists(file) || !checkRegularFile(file, 64, why)) return {};
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

void writeStamp(const std::filesystem::path& file, const std::string& digest) {
  // A whole file or none: written aside, then moved into place.
  std::error_code ec;
  const auto aside = std::filesystem::path(file).concat(".new");
  {
    std::ofstream out(aside, std::ios::trunc);
    out << digest << "\n";
    if (!out.flush()) return;
  }
  std::filesystem::rename(aside, file, ec);
  if (ec) std::filesystem::remove(aside, ec);
}

// The texts' fit, unless the stamp says it passed for exactly these inputs.
void measureTexts(StringCheck& strings, const std::filesystem::path& fitStamp) {
  if (fitStamp.empty()) return strings.measure();
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(strings.digest()));
  if (readStamp(fitStamp) == digest) return;
  strings.measure();
  writeStamp(fitStamp, digest);
}
}  // namespace

void validateContent(Engine& e, const std::filesystem::path& fitStamp) {
  const auto& dir = e.config().contentDir;
  // Every setting names a component type and one of its fields, even when no scene holds one.
  for (auto& [key, value] : e.config().settings) {
    auto dot = key.find('.');
    std::string typeName = key.substr(0, dot), field = key.substr(dot + 1);
    ContentLocation where{e.config().settingsLabel, "", typeName, field};
    const TypeInfo* type = e.registry().find(typeName);
    if (!type) throw ContentError(where, "unknown component type '" + typeName + "' in setting '" + key + "'");
    if (!type->findField(field)) throw ContentError(where, "unknown field in setting '" + key + "'");
  }
  if (e.buildOrder().empty())
    throw ContentError({(dir / "scenes" / "build.json").string(), "", "", "scenes"},
                       "no scenes to play (missing or empty build order)");
  // The scenes the game itself loads by name, so that a missing one stops the
  // start here and not when a child taps Play.
  for (const char* needed : {scenes::kMainMenu, scenes::kLevelSelection, scenes::kIceCreamMaking, scenes::kLoadingScene})
    if (std::find(e.buildOrder().begin(), e.buildOrder().end(), needed) == e.buildOrder().end())
      throw ContentError({(dir / "scenes" / "build.json").string(), "", "", "scenes"},
                         std::string("the build order lacks the scene '") + needed + "', which the game loads by name");
  // The string tables, and the texts of every file below in every language (StringCheck.h).
  StringCheck strings(e);
  strings.checkTables();
  for (auto& name : e.buildOrder()) {
    SceneLoader loader(e);
    loader.checkRequiredFields(true);
    const auto file = dir / "scenes" / (name + ".json");
    int bodies = 0;
    std::vector<SceneObject*> roots;
    const auto objects = loader.loadFile(file);
    for (const auto& root : objects) bodies += bodiesIn(*root), roots.push_back(root.get());
    checkBodies(bodies, file);
    const auto& bound = loader.bindings();
    for (const auto& [scene, binding] : visitBindings())
      if (scene == name && std::find(bound.begin(), bound.end(), binding) == bound.end())
        throw ContentError({file.string(), "", "Button", "onClick"},
                           "no button calls " + binding + ", and a visit cannot go on without it");
    strings.checkTexts(file.string(), roots);
  }
  // What play reaches later is read now too: every resource file (templates and
  // settings assets, kept for the run once read) and every animation.
  for (auto& name : jsonFilesIn(dir / "resources")) {
    const SceneObject* first = e.resource(name);
    if (!first) throw ContentError({(dir / "resources" / (name + ".json")).string(), "", "", ""}, "holds no objects");
    int bodies = 0;
    std::vector<SceneObject*> roots;
    for (const auto& root : first->parent()->children()) bodies += bodiesIn(*root), roots.push_back(root.get());
    checkBodies(bodies, dir / "resources" / (name + ".json"));
    strings.checkTexts((dir / "resources" / (name + ".json")).string(), roots);
  }
  measureTexts(strings, fitStamp);
  for (auto& name : jsonFilesIn(dir / "animations")) {
    std::string error;
    if (e.assets().animatorController(name, error)) continue;
    const std::string file = (dir / "animations" / (name + ".json")).string();
    if (error.rfind(file + ": ", 0) == 0) error.erase(0, file.size() + 2);
    throw ContentError({file, "", "", ""}, error);
  }
}

}  // namespace cr::app
