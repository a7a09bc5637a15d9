// Boots the game headless with a real SQLite preference store in a temporary
// folder and a hand-set local clock, so tests can read back what the rating
// prompt stored and move the calendar by hours.
#pragma once
#include "support/GrownUpCheckDriver.h"
#include <chrono>
#include <filesystem>
#include <memory>

#include "menus/RateGame.h"
#include "order/LevelSelection.h"
#include "platform/clock/ManualClock.h"
#include "platform/backends/sqlite/OpenPreferenceStore.h"
#include "shell/ShellComponents.h"
#include "support/Fixture.h"

namespace crtest {

// A store folder that outlives several engines (one per simulated app start).
class StoreDir {
 public:
  StoreDir() {
    static int n = 0;
    dir_ =
        std::filesystem::temp_directory_path() / ("chilly-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~StoreDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// 2026-03-10 09:00 local, UTC+1.
inline std::chrono::sys_seconds testUtcStart() {
  using namespace std::chrono;
  return sys_days{2026y / 3 / 10} + 8h;
}

struct Booted {
  // The prompt's tests are about which address it opens, not the grown-up check.
  std::unique_ptr<PassingCheck> grownUp = std::make_unique<PassingCheck>();
  std::unique_ptr<cr::HeadlessRunner> runner;
  cr::ManualClock* clock = nullptr;
  cr::Engine& engine() { return runner->engine(); }
};

// One app start: a new engine (so fresh game state), the store in `store`, the clock at `utc`.
inline Booted bootGame(const std::filesystem::path& content, const StoreDir& store,
                       std::chrono::system_clock::time_point utc = testUtcStart(), uint64_t seed = 1) {
  cr::EngineServices services;
  services.prefs = cr::prefs::openPreferenceStore(store.dir(), {});
  auto clock = std::make_unique<cr::ManualClock>(utc, std::chrono::hours(1));
  cr::ManualClock* raw = clock.get();
  services.clock = std::move(clock);
  Booted b;
  b.runner = boot(content, std::move(services), seed);
  b.runner->engine().setUrlGate(b.grownUp.get());
  b.clock = raw;
  return b;
}

}  // namespace crtest

namespace crtest {

// An object by its path from a root ("PaymentPopup/CashCounter"), active or not.
inline cr::SceneObject* objectAt(cr::Engine& e, const std::string& path) {
  size_t start = 0;
  cr::SceneObject* cur = nullptr;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!cur) {
      for (auto& r : e.roots())
        if (r->name() == part && !r->isBeingDestroyed()) cur = r.get();
    } else {
      cur = cur->findChild(part);
    }
    if (!cur || end == std::string::npos) break;
    start = end + 1;
  }
  return cur;
}

// Taps a UI element or sprite where it shows on screen, through the real input path.
inline void tapObject(cr::HeadlessRunner& h, cr::SceneObject* o) {
  ASSERT_NE(o, nullptr);
  h.tapWorld(o->position());
}

}  // namespace crtest
