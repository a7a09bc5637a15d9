// The headless backend: a fixed-step frame loop (default 1/60 s), a scripted
// pointer and keys that go through the real input path, and the engine's log
// and sound record for reading back. Tests, benchmarks and the autoplay demo
// all drive the game through it.
#pragma once
#include <functional>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace cr {

class ComponentRegistry;

struct HeadlessOptions {
  std::filesystem::path contentDir;
  double step = 1.0 / 60.0;  // seconds per frame, real and (at timeScale 1) game
  uint64_t seed = 1;
  int width = 720, height = 1080;                  // the game view's pixels, the device just around it
  int deviceWidth = 0, deviceHeight = 0;           // when given, the device, with the view laid out in it
  std::map<std::string, nlohmann::json> settings;  // "Type.field" values, as from a settings file
};

class HeadlessRunner {
 public:
  using Registrar = std::function<void(ComponentRegistry&)>;
  // Services left empty are the local ones (platform/backends/local/LocalServices.h).
  HeadlessRunner(HeadlessOptions opts, EngineServices services = {}, Registrar registerGame = {});

  Engine& engine() { return *engine_; }
  Log& log() { return engine_->log(); }

  void step(int frames = 1);
  // Steps until this much game time has passed (at least one frame).
  void runGameSeconds(double s);
  void runRealSeconds(double s);
  // Steps until cond() holds; false when maxFrames ran out first.
  bool runUntil(const std::function<bool()>& cond, int maxFrames);

  // Pointer in game-view pixels from the top-left (the banner's strip above the
  // view is at negative y); the events reach the game in the next frame.
  void pressAt(Vec2 pixel);
  void moveTo(Vec2 pixel);
  void release();
  void tapAt(Vec2 pixel);  // press, one frame, release, one frame
  // The pixel where a world point shows through the main camera.
  Vec2 pixelOf(Vec3 world) const;
  void pressWorld(Vec3 world) { pressAt(pixelOf(world)); }
  void moveWorld(Vec3 world) { moveTo(pixelOf(world)); }
  void tapWorld(Vec3 world) { tapAt(pixelOf(world)); }
  // The game-view pixel of a point on the device in the ad networks' normalised
  // coordinates (a banner, a card's close button).
  Vec2 pixelOfDevicePoint(adsdk::ScreenPoint p) const;
  void pressKey(Key k);
  Vec2 pointer() const { return pointer_; }

 private:
  HeadlessOptions opts_;
  std::unique_ptr<Engine> engine_;
  Vec2 pointer_;
};

}  // namespace cr
