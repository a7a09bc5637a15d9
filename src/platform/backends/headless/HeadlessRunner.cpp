/*
 * Advances an engine one fixed-length frame at a time and hands it pointer and key events between
 * frames. Whatever runs for a stretch of time or until a condition does so through step(), so the
 * same seed, settings and script give the same sequence of frame lengths.
 */
#include "platform/backends/headless/HeadlessRunner.h"

#include "platform/backends/local/LocalServices.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/Camera.h"

namespace cr {

HeadlessRunner::HeadlessRunner(HeadlessOptions opts, EngineServices services, Registrar registerGame) : opts_(opts) {
  EngineConfig cfg;
  cfg.contentDir = opts_.contentDir;
  cfg.seed = opts_.seed;
  cfg.screenWidth = opts_.width;
  cfg.screenHeight = opts_.height;
  cfg.deviceWidth = opts_.deviceWidth;
  cfg.deviceHeight = opts_.deviceHeight;
  cfg.settings = opts_.settings;
  engine_ = std::make_unique<Engine>(cfg, withLocalDefaults(std::move(services)));
  if (registerGame) registerGame(engine_->registry());
}

void HeadlessRunner::step(int frames) {
  for (int i = 0; i < frames; ++i) engine_->frame(opts_.step);
}

// The target is lowered by kTimeEpsilon so that a sum of steps falling a hair short of it costs no
// extra frame. A time scale of 0 ends the loop, since game time would then stand still; the frame
// count is a last bound.
void HeadlessRunner::runGameSeconds(double s) {
  double end = engine_->time().time + s - kTimeEpsilon;
  int guard = 0;
  do {
    step();
  } while (engine_->time().time < end && engine_->time().timeScale > 0 && ++guard < 10'000'000);
}

void HeadlessRunner::runRealSeconds(double s) {
  double end = engine_->time().unscaledTime + s - kTimeEpsilon;
  do {
    step();
  } while (engine_->time().unscaledTime < end);
}

bool HeadlessRunner::runUntil(const std::function<bool()>& cond, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (cond()) return true;
    step();
  }
  // Asked once more after the last frame, so a condition met by frame maxFrames still counts; with
  // maxFrames 0 this is the only check.
  return cond();
}

void HeadlessRunner::pressAt(Vec2 pixel) {
  pointer_ = pixel;
  engine_->input().pointerDown(pixel);
}
void HeadlessRunner::moveTo(Vec2 pixel) {
  pointer_ = pixel;
  engine_->input().pointerMove(pixel);
}
void HeadlessRunner::release() { engine_->input().pointerUp(pointer_); }
void HeadlessRunner::tapAt(Vec2 pixel) {
  pressAt(pixel);
  // The frame in between lets the game see the press before the release.
  step();
  release();
  step();
}
void HeadlessRunner::pressKey(Key k) { engine_->input().keyDown(k); }

Vec2 HeadlessRunner::pixelOf(Vec3 world) const {
  Camera* cam = engine_->mainCamera();
  if (!cam) return {0, 0};
  Vec3 s = cam->worldToScreen(world);
  // The camera's y grows upwards and the pointer's downwards: at height 1080, a screen y of 1000
  // is pixel row 80.
  return {s.x, static_cast<float>(engine_->screenHeight()) - s.y};
}

Vec2 HeadlessRunner::pixelOfDevicePoint(adsdk::ScreenPoint p) const {
  const DeviceLayout& d = engine_->device();
  return d.deviceToView(d.devicePixel(p));
}

}  // namespace cr
