// Test helper: the real game from content/ behind the autoplay's scripted outside
// (in-memory player data, local network, simulated ad networks), seeded, on the main menu.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/AutoplayRun.h"
#include "platform/core/Engine.h"
#include "support/Fixture.h"

namespace crtest {

inline std::unique_ptr<cr::HeadlessRunner> autoplayRunnerOnMenu(uint64_t seed) {
  cr::app::Options o;
  o.contentDir = contentDir();
  std::vector<std::string> warnings;
  auto runner = cr::app::openAutoplayRunner(o, cr::app::autoplayRunnerOptions(o, seed), warnings);
  runner->engine().loadSceneNow("MainMenu");
  return runner;
}

}  // namespace crtest
