// Helpers for the ad tests: a headless run whose ad networks, connectivity,
// wall clock and preference store the test holds and scripts, and the few
// questions the tests ask of them (calls made, the card on screen, a tap on
// its close button through the real input path).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/simulated/SimulatedPrimaryAdSdk.h"
#include "platform/backends/simulated/SimulatedSecondAdSdk.h"
#include "platform/clock/ManualClock.h"
#include "platform/core/Engine.h"
#include "platform/net/FixedConnectivity.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/backends/sqlite/SqlitePreferenceStore.h"
#include "shell/ShellTestSupport.h"
#include "support/Fixture.h"

namespace adstest {

using namespace cr;

// Calls recorded by a simulated network that start with `prefix`.
inline int callsStartingWith(const std::vector<std::string>& calls, const std::string& prefix) {
  return static_cast<int>(
      std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

// The calls that start with `prefix`, in order.
inline std::vector<std::string> callsMatching(const std::vector<std::string>& calls, const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& c : calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

struct AdsRunOptions {
  adsdk::SimulatedPrimarySettings primary;
  adsdk::SimulatedSecondSettings second;
  net::Reachability reach = net::Reachability::ViaLocalArea;
  std::filesystem::path sqliteFile;  // empty: an in-memory store
  std::map<std::string, nlohmann::json> settings;
  int deviceWidth = 0, deviceHeight = 0;  // 0: the default view with the device just around it
};

// One headless run with every outside service held by the test.
class AdsRun {
 public:
  AdsRun(const std::filesystem::path& contentDir, AdsRunOptions o = {}) {
    EngineServices s;
    auto p = std::make_unique<adsdk::SimulatedPrimaryAdSdk>(o.primary);
    primary = p.get();
    s.primaryAds = std::move(p);
    auto q = std::make_unique<adsdk::SimulatedSecondAdSdk>(o.second);
    second = q.get();
    s.secondAds = std::move(q);
    auto c = std::make_unique<net::FixedConnectivity>(o.reach);
    connectivity = c.get();
    s.connectivity = std::move(c);
    auto k = std::make_unique<ManualClock>();
    clock = k.get();
    s.clock = std::move(k);
    if (!o.sqliteFile.empty()) {
      auto opened = prefs::SqlitePreferenceStore::open(o.sqliteFile);
      EXPECT_TRUE(opened.store) << opened.error;
      store = opened.store.get();
      s.prefs = std::move(opened.store);
    } else {
      auto m = std::make_unique<prefs::MemoryPreferenceStore>();
      store = m.get();
      s.prefs = std::move(m);
    }
    HeadlessOptions h;
    h.contentDir = contentDir;
    h.settings = o.settings;
    h.deviceWidth = o.deviceWidth;
    h.deviceHeight = o.deviceHeight;
    runner = std::make_unique<HeadlessRunner>(h, std::move(s), [](ComponentRegistry& r) { registerGameComponents(r); });
    reports.attach(runner->engine());
  }

  Engine& engine() { return runner->engine(); }
  Log& log() { return runner->log(); }
  void step(int frames = 1) { runner->step(frames); }
  bool until(const std::function<bool()>& cond, int maxFrames = 600) { return runner->runUntil(cond, maxFrames); }

  int primaryCalls(const std::string& prefix) const { return callsStartingWith(primary->calls(), prefix); }
  int secondCalls(const std::string& prefix) const { return callsStartingWith(second->calls(), prefix); }

  // The full-screen card on screen, from either network.
  std::optional<adsdk::FullScreenCard> card() const {
    if (auto c = primary->overlay().card) return c;
    return second->overlay().card;
  }
  // Taps a point given in the ad networks' normalised device coordinates.
  void tapScreen(float x, float y) { runner->tapAt(runner->pixelOfDevicePoint({x, y})); }
  // Taps the close button of the card on screen; false when there is none.
  bool closeCard() {
    auto c = card();
    if (!c) return false;
    const adsdk::ScreenRect& r = c->closeButton;
    tapScreen(r.x + r.width / 2, r.y + r.height / 2);
    return true;
  }
  bool untilCard(int maxFrames = 120) {
    return until([&] { return card().has_value(); }, maxFrames);
  }

  std::unique_ptr<HeadlessRunner> runner;
  adsdk::SimulatedPrimaryAdSdk* primary = nullptr;
  adsdk::SimulatedSecondAdSdk* second = nullptr;
  net::FixedConnectivity* connectivity = nullptr;
  ManualClock* clock = nullptr;
  prefs::PreferenceStore* store = nullptr;
  shelltest::AdReports reports;
};

}  // namespace adstest
