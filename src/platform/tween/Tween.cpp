/*
 * Runs tweens, which move a value from its start to a target over time, and builds the ready-made
 * ones for transforms, colours, fill and plain numbers. A builder hands the runner a `begin`
 * function; advance() calls it once the delay is over, and it reads the start value and returns
 * the function that applies each eased fraction. The Tween handle and the runner share one state
 * object, so handle calls only set fields or flags that advance() acts on later. Finished, killed
 * and ownerless tweens are dropped at the end of each advance.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"

namespace cr {

Tween& Tween::delay(float seconds) {
  // On an empty handle the setters do nothing and still return it, so chained calls work.
  if (s_) s_->delaySeconds = std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::ease(Ease e) {
  if (s_) s_->ease = e;
  return *this;
}
Tween& Tween::loops(int n) {
  // A negative count repeats for ever; 0 is taken as 1, a single run.
  if (s_) s_->loops = n == 0 ? 1 : n;
  return *this;
}
Tween& Tween::onComplete(std::function<void()> f) {
  if (s_) s_->onComplete = std::move(f);
  return *this;
}
void Tween::kill() {
  // Only marks the tween: advance() skips it from then on and removes it later. The completion
  // action does not run, and play() cannot bring it back.
  if (s_) s_->killed = true;
}
void Tween::pause() {
  if (s_) s_->paused = true;
}
void Tween::play() {
  if (s_) s_->paused = false;
}
// A paused tween still counts as active.
bool Tween::active() const { return s_ && !s_->killed && !s_->finished && !s_->life.expired(); }
bool Tween::paused() const { return s_ && s_->paused; }

// `lifeOwner` decides how long the tween lives, while `target` is only an address compared by the
// pause, play, kill and count calls. Tweens added while advance() runs, for example from a
// completion action, wait in `added_`, so they get no time from the pass in progress.
Tween TweenRunner::add(const Trackable& lifeOwner, const void* target, float duration,
                       std::function<std::function<void(float)>()> begin) {
  auto s = std::make_shared<TweenState>();
  s->life = lifeOwner.lifeline();
  s->target = target;
  s->duration = std::max(0.0f, duration);
  s->begin = std::move(begin);
  (advancing_ ? added_ : tweens_).push_back(s);
  return Tween(s);
}

void TweenRunner::advance(float dt) {
  advancing_ = true;
  for (size_t i = 0; i < tweens_.size(); ++i) {
    // The copied pointer also means that nothing here refers into the vector while callbacks run.
    auto s = tweens_[i];  // keep it alive through its completion action
    if (s->killed || s->finished) continue;
    if (s->life.expired()) {
      s->killed = true;
      continue;
    }
    // Tested before time is added, so a pause holds the delay as well as the movement.
    if (s->paused) continue;
    s->elapsed += dt;
    if (s->elapsed < s->delaySeconds - kTimeEpsilon) continue;
    // The start value is read only now, after the delay, so changes made to the target in the
    // meantime count. Later loops do not call begin again and restart from this same value.
    if (!s->began) {
      s->began = true;
      s->apply = s->begin();
    }
    double run = s->elapsed - s->delaySeconds;
    // The epsilon lets a sum of frame times that falls just short through rounding finish in this
    // frame.
    bool done = run >= s->duration - kTimeEpsilon;
    // A zero duration goes straight to the end and avoids dividing by zero.
    float t = s->duration <= 0 ? 1.0f : static_cast<float>(std::clamp(run / s->duration, 0.0, 1.0));
    // The last step uses the curve's exact end value, so rounding in a formula cannot leave the
    // target slightly off.
    s->apply(done ? easeEnd(s->ease) : applyEase(s->ease, t));
    if (!done) continue;
    // One pass completes at most one loop, and the delay is not repeated. With a delay of 0.5 and
    // a duration of 1, an elapsed time of 1.75 becomes 0.75: the delay plus the 0.25 left over.
    if (s->loops < 0 || ++s->loopsDone < s->loops) {
      // Restart from the start value; keep the time that ran past the end.
      s->elapsed = s->delaySeconds + std::max(0.0, run - s->duration);
      // With no duration the whole run would count as left over and grow each pass, so it is reset
      // to the delay; such a loop applies once per advance.
      if (s->duration <= 0) s->elapsed = s->delaySeconds;
      continue;
    }
    s->finished = true;
    // The life is tested again because the apply call above may have destroyed the owner.
    // `finished` is set first, so the action already sees this tween as inactive.
    if (s->onComplete && !s->life.expired()) s->onComplete();
  }
  advancing_ = false;
  std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& s) { return s->killed || s->finished || s->life.expired(); });
  // Joined only after the loop and the clean-up; a tween killed while waiting here is skipped and
  // erased by the next advance.
  for (auto& s : added_) tweens_.push_back(std::move(s));
  added_.clear();
}

void TweenRunner::pauseTarget(const void* target) {
  // Both lists are searched, so a call made from inside a tween callback also reaches tweens added
  // in the same pass.
  for (auto* list : {&tweens_, &added_})
    for (auto& s : *list)
      if (s->target == target) s->paused = true;
}
void TweenRunner::playTarget(const void* target) {
  for (auto* list : {&tweens_, &added_})
    for (auto& s : *list)
      if (s->target == target) s->paused = false;
}
void TweenRunner::killTarget(const void* target) {
  for (auto* list : {&tweens_, &added_})
    for (auto& s : *list)
      if (s->target == target) s->killed = true;
}
size_t TweenRunner::activeCount() const {
  size_t n = 0;
  for (auto* list : {&tweens_, &added_})
    for (auto& s : *list) n += (!s->killed && !s->finished && !s->life.expired()) ? 1 : 0;
  return n;
}
size_t TweenRunner::countFor(const void* target) const {
  size_t n = 0;
  for (auto* list : {&tweens_, &added_})
    for (auto& s : *list) n += (s->target == target && !s->killed && !s->finished && !s->life.expired()) ? 1 : 0;
  return n;
}

namespace tween {

namespace {
// Appliers hold a Ref so that a destroyed target is never touched.
Tween transformTween(SceneObject& o, float d, std::function<std::function<void(float)>(SceneObject&)> make) {
  Ref<SceneObject> ref(&o);
  // The object is both life owner and target, so killTarget with its address reaches every
  // transform tween on it.
  return o.engine().tweens().add(o, &o, d, [ref, make]() -> std::function<void(float)> {
    SceneObject* obj = ref.get();
    if (!obj) return [](float) {};
    auto inner = make(*obj);
    return [ref, inner](float t) {
      // `inner` holds a plain reference to the object, so this test must come before each call.
      if (ref.get()) inner(t);
    };
  });
}
float shortestDelta(float from, float to) {
  // The remainder lies within a full turn either way, and the two corrections bring it to
  // -180..180. From 350 to 10 gives -340, then +20, so the turn goes forward through 360.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}
}  // namespace

Tween move(SceneObject& o, Vec3 to, float d) {
  return transformTween(o, d, [to](SceneObject& obj) {
    Vec3 from = obj.position();
    return [&obj, from, to](float t) { obj.setPosition(lerp(from, to, t)); };
  });
}
Tween localMove(SceneObject& o, Vec3 to, float d) {
  return transformTween(o, d, [to](SceneObject& obj) {
    Vec3 from = obj.localPosition();
    return [&obj, from, to](float t) { obj.setLocalPosition(lerp(from, to, t)); };
  });
}
namespace {
// One coordinate of the world (or local) position, the others left as they are each frame.
Tween axisMove(SceneObject& o, float to, float d, bool world, int axis) {
  return transformTween(o, d, [to, world, axis](SceneObject& obj) {
    Vec3 start = world ? obj.position() : obj.localPosition();
    float from = axis == 0 ? start.x : start.y;
    return [&obj, from, to, world, axis](float t) {
      // The position is read afresh on each call, so moveX and moveY can run on one object
      // together without undoing each other.
      Vec3 p = world ? obj.position() : obj.localPosition();
      (axis == 0 ? p.x : p.y) = lerp(from, to, t);
      if (world) obj.setPosition(p);
      else obj.setLocalPosition(p);
    };
  });
}
}  // namespace

Tween moveX(SceneObject& o, float to, float d) { return axisMove(o, to, d, true, 0); }
Tween moveY(SceneObject& o, float to, float d) { return axisMove(o, to, d, true, 1); }
Tween localMoveX(SceneObject& o, float to, float d) { return axisMove(o, to, d, false, 0); }
Tween localMoveY(SceneObject& o, float to, float d) { return axisMove(o, to, d, false, 1); }
Tween rotate(SceneObject& o, float toDegrees, float d) {
  return transformTween(o, d, [toDegrees](SceneObject& obj) {
    float from = obj.rotation();
    float delta = shortestDelta(from, toDegrees);
    // The running angle may pass 360, as in 350 + 20 = 370; at the end the requested angle itself
    // is set.
    return [&obj, from, delta, toDegrees](float t) { obj.setRotation(t >= 1 ? toDegrees : from + delta * t); };
  });
}
Tween scale(SceneObject& o, Vec3 to, float d) {
  return transformTween(o, d, [to](SceneObject& obj) {
    Vec3 from = obj.localScale();
    return [&obj, from, to](float t) { obj.setLocalScale(lerp(from, to, t)); };
  });
}
Tween jump(SceneObject& o, Vec3 to, float power, int jumps, float d) {
  return transformTween(o, d, [to, power, jumps](SceneObject& obj) {
    Vec3 from = obj.position();
    int n = std::max(1, jumps);
    return [&obj, from, to, power, n](float t) {
      Vec3 p = lerp(from, to, t);
      // `phase` runs 0..1 within each hop, and 4 * phase * (1 - phase) peaks at 1 halfway. With
      // two jumps, t = 0.25 gives phase 0.5, so the object is the full `power` above the straight
      // path. Since t is already eased, the curve also shapes the timing of the hops.
      float phase = t * n - std::floor(t * n);
      if (t < 1) p.y += power * 4 * phase * (1 - phase);
      obj.setPosition(p);
    };
  });
}
Tween color(SpriteRenderer& s, Color to, float d) {
  Ref<SpriteRenderer> ref(&s);
  // The target is the renderer itself, not its object, so calls made with the object's address do
  // not affect this tween.
  return s.engine().tweens().add(s, &s, d, [ref, to]() -> std::function<void(float)> {
    if (!ref) return [](float) {};
    Color from = ref->color;
    return [ref, from, to](float t) {
      if (auto* r = ref.get()) r->color = lerp(from, to, t);
    };
  });
}
Tween color(Image& i, Color to, float d) {
  Ref<Image> ref(&i);
  return i.engine().tweens().add(i, &i, d, [ref, to]() -> std::function<void(float)> {
    if (!ref) return [](float) {};
    Color from = ref->color;
    return [ref, from, to](float t) {
      if (auto* r = ref.get()) r->color = lerp(from, to, t);
    };
  });
}
Tween fillAmount(Image& i, float to, float d) {
  Ref<Image> ref(&i);
  return i.engine().tweens().add(i, &i, d, [ref, to]() -> std::function<void(float)> {
    if (!ref) return [](float) {};
    float from = ref->fillAmount;
    return [ref, from, to](float t) {
      // The clamp keeps the fill within 0..1 when a Back curve overshoots.
      if (auto* r = ref.get()) r->fillAmount = clamp01(lerp(from, to, t));
    };
  });
}
Tween value(SceneObject& owner, float from, float to, float d, std::function<void(float)> set) {
  // There is no target address, so this tween is controlled through its handle or ends with
  // `owner`. `set` is called only while the owner lives, but anything else it captures must last
  // as long as the tween does.
  return owner.engine().tweens().add(owner, nullptr, d, [from, to, set]() -> std::function<void(float)> {
    return [from, to, set](float t) { set(lerp(from, to, t)); };
  });
}
void pause(const void* target, TweenRunner& runner) { runner.pauseTarget(target); }

}  // namespace tween
}  // namespace cr
