#include "app/App.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <vector>

#include "game/GameComponents.h"
#include "platform/backends/sdl/SdlMixerAudioDevice.h"
#include "platform/backends/simulated/SimulatedPrimaryAdSdk.h"
#include "platform/backends/simulated/SimulatedSecondAdSdk.h"
#include "platform/clock/SystemClock.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/SceneLoader.h"
#include "platform/content/Settings.h"
#include "platform/backends/desktop/CurlHttpClient.h"
#include "platform/backends/desktop/DesktopConnectivity.h"
#include "platform/backends/desktop/DesktopUrlOpener.h"
#include "platform/backends/sqlite/OpenPreferenceStore.h"
#include "promo/ServerIconAD.h"

namespace cr::app {

std::filesystem::path defaultContentDir(const std::filesystem::path& executable, const std::filesystem::path& cwd) {
  namespace fs = std::filesystem;
  auto holdsContent = [](const fs::path& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_regular_file(dir / "scenes" / "build.json", ec);
  };
  // An installed game keeps its content in <prefix>/share/chillyrolls beside <prefix>/bin.
  if (!executable.empty()) {
    auto installed = executable.parent_path().parent_path() / "share" / "chillyrolls";
    if (holdsContent(installed)) return installed;
  }
  if (holdsContent(cwd / "content")) return cwd / "content";
  return fs::path(CHILLY_SOURCE_DIR) / "content";
}

std::filesystem::path defaultContentDir() {
  std::error_code ec;
  auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) executable.clear();
  auto cwd = std::filesystem::current_path(ec);
  if (ec) cwd.clear();
  return defaultContentDir(executable, cwd);
}

std::unique_ptr<Engine> makeEngine(const Options& o, int viewWidth, int viewHeight,
                                   const std::function<void(Engine&)>& listen) {
  EngineConfig cfg;
  cfg.contentDir = o.contentDir.empty() ? defaultContentDir() : o.contentDir;
  cfg.seed = o.seedGiven ? o.seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  cfg.screenWidth = viewWidth;
  cfg.screenHeight = viewHeight;
  auto settingsFile = o.settingsFile.empty() ? cfg.contentDir / "settings.json" : o.settingsFile;
  if (!o.settingsFile.empty() || std::filesystem::exists(settingsFile)) loadSettingsFile(settingsFile, cfg.settings);
  cfg.settingsLabel = settingsFile.string();
  for (auto& s : o.settings) applySettingArgument(s, cfg.settings);
  if (!o.settings.empty()) cfg.settingsLabel += " (with --set)";

  auto startup = ServiceWarnings::make();
  auto warn = ServiceWarnings::sinkOf(startup);
  EngineServices services;
  auto dataDir = o.dataDir.empty() ? prefs::defaultDataDir() : o.dataDir;
  services.prefs = prefs::openPreferenceStore(dataDir, warn);
  net::HttpOptions httpOptions;  // images come only from the icon catalogue: its caps apply
  httpOptions.image = {ServerIconAD::kMaxImageBytes, ServerIconAD::kMaxImageSide, ServerIconAD::kMaxImageSide};
  services.http = std::make_unique<net::CurlHttpClient>(httpOptions);
  services.connectivity = std::make_unique<net::DesktopConnectivity>(o.offline);
  services.urls = std::make_unique<net::DesktopUrlOpener>();
  services.clock = std::make_unique<SystemClock>();
  // The window plays sound; headless runs stay silent (and never need a sound device).
  if (o.headless)
    services.audio = std::make_unique<SilentAudioDevice>();
  else
    services.audio = openAudioDevice(warn);
  services.primaryAds = std::make_unique<adsdk::SimulatedPrimaryAdSdk>();
  services.secondAds = std::make_unique<adsdk::SimulatedSecondAdSdk>();
  auto engine = std::make_unique<Engine>(cfg, std::move(services));
  if (listen) listen(*engine);
  for (auto& w : startup->attach(*engine)) engine->log().warning(w);
  registerGameComponents(engine->registry());
  return engine;
}

void validateContent(Engine& e) {
  if (e.buildOrder().empty())
    throw ContentError({(e.config().contentDir / "scenes" / "build.json").string(), "", "", "scenes"},
                       "no scenes to play (missing or empty build order)");
  for (auto& name : e.buildOrder()) {
    SceneLoader loader(e);
    loader.loadFile(e.config().contentDir / "scenes" / (name + ".json"));
  }
}

}  // namespace cr::app
