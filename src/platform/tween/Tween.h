// Tweens: animate one property of one target toward an end value over a
// duration in game seconds (timeScale 0 holds them). Kinds: move, local move,
// move X/Y, local move X/Y, rotate (shortest way), scale, jump, colour (sprite
// and UI image), fill amount, and a plain value. Settings: delay, ease (default
// ease-out quadratic), loops (-1 endless; every loop restarts from the start
// value), completion action. The start value is taken when the tween begins
// (after its delay). A destroyed target silently ends its tweens.
//
//   tween::move(obj, {0, -0.24f, 0}, 1.5f).delay(3).ease(Ease::Linear).onComplete([&] { ... });
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/tween/Ease.h"

namespace cr {

class SceneObject;
class SpriteRenderer;
class Image;
class Trackable;
class TweenRunner;

struct TweenState {
  std::weak_ptr<char> life;  // the target's lifeline
  const void* target = nullptr;
  float duration = 0, delaySeconds = 0;
  Ease ease = Ease::OutQuad;
  int loops = 1, loopsDone = 0;
  double elapsed = 0;
  bool began = false, paused = false, killed = false, finished = false;
  std::function<std::function<void(float)>()> begin;  // captures the start value, returns the applier
  std::function<void(float)> apply;
  std::function<void()> onComplete;
};

// A handle to a running tween; setters return the handle for chaining.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenState> s) : s_(std::move(s)) {}
  Tween& delay(float seconds);
  Tween& ease(Ease e);
  Tween& loops(int n);  // -1: endless
  Tween& onComplete(std::function<void()> f);
  void kill();
  void pause();
  void play();
  bool active() const;  // neither finished nor killed nor its target gone
  bool paused() const;

 private:
  std::shared_ptr<TweenState> s_;
};

class TweenRunner {
 public:
  Tween add(const Trackable& lifeOwner, const void* target, float duration,
            std::function<std::function<void(float)>()> begin);
  // Frame step: advance every playing tween by the game delta.
  void advance(float dt);
  void pauseTarget(const void* target);
  void playTarget(const void* target);
  void killTarget(const void* target);
  size_t activeCount() const;
  size_t countFor(const void* target) const;

 private:
  std::vector<std::shared_ptr<TweenState>> tweens_;
  std::vector<std::shared_ptr<TweenState>> added_;
  bool advancing_ = false;
};

namespace tween {
Tween move(SceneObject& o, Vec3 to, float duration);
Tween localMove(SceneObject& o, Vec3 to, float duration);
Tween moveX(SceneObject& o, float to, float duration);
Tween moveY(SceneObject& o, float to, float duration);
Tween localMoveX(SceneObject& o, float to, float duration);
Tween localMoveY(SceneObject& o, float to, float duration);
Tween rotate(SceneObject& o, float toDegrees, float duration);  // z rotation, the short way round
Tween scale(SceneObject& o, Vec3 to, float duration);
Tween jump(SceneObject& o, Vec3 to, float power, int jumps, float duration);
Tween color(SpriteRenderer& s, Color to, float duration);
Tween color(Image& i, Color to, float duration);
Tween fillAmount(Image& i, float to, float duration);
// A plain value driven for an owner (ends when the owner is gone).
Tween value(SceneObject& owner, float from, float to, float duration, std::function<void(float)> set);
// Pauses every tween whose target is this object / sprite / image.
void pause(const void* target, TweenRunner& runner);
}  // namespace tween

}  // namespace cr
