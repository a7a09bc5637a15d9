/*
 * Runs a controller's states on one object, with the state index and the time within it as the
 * only playback position. Each update takes a waiting trigger, adds scaled time, follows "next"
 * when a state ends, and writes the pose to the object. Entering a state resets the time and poses
 * the object at once.
 */
#include "platform/render/Animator.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Assets.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"

namespace cr {

void FieldTraits<AnimatorControllerRef>::load(AnimatorControllerRef& out, const json& v, LoadContext& ctx) {
  if (v.is_null()) {
    out = nullptr;
    return;
  }
  if (!v.is_string()) ctx.fail("expected an animator controller name, got " + std::string(v.type_name()));
  std::string error;
  out = ctx.engine().assets().animatorController(v.get<std::string>(), error);
  if (!out) ctx.fail(error);
}

const AnimatorState* Animator::state() const {
  // The range check covers -1, before any state was entered, and an index left over after the
  // public controller field was swapped for one with fewer states.
  if (!controller || state_ < 0 || state_ >= static_cast<int>(controller->states.size())) return nullptr;
  return &controller->states[state_];
}

void Animator::enter(int index) {
  state_ = index;
  time_ = 0;
  applyPose();
}

// Takes at most one transition per call. The list order decides when several triggers are set, and
// the ones not used stay set.
bool Animator::takeTriggers() {
  if (!controller || triggers_.empty()) return false;
  for (const auto& t : controller->transitions) {
    if (t.from != -1 && t.from != state_) continue;
    if (auto it = triggers_.find(t.trigger); it != triggers_.end()) {
      triggers_.erase(it);
      enter(t.to);
      return true;
    }
  }
  return false;
}

void Animator::setTrigger(const std::string& name) {
  triggers_.insert(name);
  // While disabled the trigger only waits; onEnable then matches it against the initial state.
  if (isActiveAndEnabled()) takeTriggers();
}

bool Animator::play(const std::string& name) {
  int i = controller ? controller->stateIndex(name) : -1;
  if (i < 0) return false;
  enter(i);
  return true;
}

float Animator::currentStateLength(int) const {
  const AnimatorState* s = state();
  if (!s) return 0;
  // Length 0.3 at speed 2 gives 0.15 s; speed 0 gives the unscaled length instead of dividing by
  // zero.
  return speed > 0 ? s->length / speed : s->length;
}

std::string Animator::currentStateName() const {
  const AnimatorState* s = state();
  return s ? s->name : std::string();
}

void Animator::onEnable() {
  if (!controller) return;
  enter(controller->initial);
  takeTriggers();
}

void Animator::update() { advance(engine().time().deltaTime); }

void Animator::advance(float dt) {
  if (!controller) return;
  // Reached when the controller was assigned after onEnable had found none.
  if (state_ < 0) enter(controller->initial);
  takeTriggers();
  const AnimatorState* s = state();
  if (!s) return;
  time_ += dt * speed;
  if (!s->loop && time_ >= s->length && s->next >= 0) {
    // The state ends on its last pose; the next one starts with the time left over.
    float over = time_ - s->length;
    time_ = s->length;
    // Properties the next state does not animate keep these end values.
    applyPose();
    enter(s->next);
    // Must follow enter, which zeroes the time: length 0.3 reached at 0.35 leaves 0.05. One "next"
    // is followed per call, so a longer overrun carries into later calls.
    time_ = over;
  }
  applyPose();
}

void Animator::applyPose() {
  const AnimatorState* s = state();
  if (!s) return;
  float t = time_;
  // Only the local copy wraps (0.75 in a 0.5 s loop samples 0.25). The length test keeps fmod from
  // returning NaN.
  if (s->loop && s->length > 0) t = std::fmod(t, s->length);
  else if (t > s->length) t = s->length;
  SceneObject& o = object();
  auto* sr = o.getComponent<SpriteRenderer>();
  auto* img = o.getComponent<Image>();
  if (!s->frames.empty()) {
    size_t n = s->frames.size();
    // With 4 frames over 0.5 s, t = 0.3 gives 2.4, so frame 2. A state of zero length shows its
    // last frame.
    size_t i = s->length > 0 ? static_cast<size_t>(t / s->length * static_cast<float>(n)) : n - 1;
    // At t equal to the length the index comes out as n, one past the end.
    if (i >= n) i = s->loop ? 0 : n - 1;
    if (sr) sr->sprite = s->frames[i];
    else if (img) img->sprite = s->frames[i];
  }
  for (const auto& track : s->tracks) {
    auto v = track.sample(t);
    switch (track.property) {
      case AnimationTrack::LocalPosition: o.setLocalPosition({v[0], v[1], v[2]}); break;
      case AnimationTrack::LocalScale: o.setLocalScale({v[0], v[1], v[2]}); break;
      case AnimationTrack::LocalRotation: o.setLocalRotation(v[0]); break;
      case AnimationTrack::Tint:
        if (sr) sr->color = {v[0], v[1], v[2], v[3]};
        else if (auto* g = o.getComponent<Graphic>()) g->color = {v[0], v[1], v[2], v[3]};
        break;
    }
  }
}

void Animator::describe(Schema<Animator>& s) {
  s.field("controller", &Animator::controller);
  s.field("speed", &Animator::speed, Range::nonNegative(100));
}

}  // namespace cr
