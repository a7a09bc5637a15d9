#include "platform/core/Component.h"

#include <atomic>

#include "platform/content/Schema.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/sequence/SequenceRunner.h"

namespace cr {

namespace {
// Constant-initialised: cast targets may be numbered during static set-up or teardown.
std::atomic<size_t> castTargets{0};
}  // namespace

size_t CastCache::nextTarget() { return castTargets.fetch_add(1, std::memory_order_relaxed); }

void CastCache::add(size_t target, bool converts) {
  if (target >= known_.size()) known_.resize(target + 1, -1);
  known_[target] = converts ? 1 : 0;
}

Component::~Component() = default;

Engine& Component::engine() const { return object_->engine(); }

const std::string& Component::typeName() const {
  // Never destroyed: a component may be named while a static engine is torn down.
  static const std::string& unnamed = *new std::string("(unregistered)");
  return type_ ? type_->name : unnamed;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !removing_ && object_ && !object_->isBeingDestroyed() && object_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!object_ || !object_->lifecycleLive_ || removing_ || object_->isBeingDestroyed() || !object_->activeInHierarchy())
    return;
  if (on) {
    if (!awoken_) {
      awoken_ = true;
      awake();
    }
    if (!enabledNotified_) {
      enabledNotified_ = true;
      onEnable();
    }
    if (!started_) engine().queueStart(*this);
  } else if (enabledNotified_) {
    enabledNotified_ = false;
    onDisable();
  }
}

SequenceId Component::startSequence(Sequence seq) {
  // A sequence can only run on an active object (it would stop at once otherwise).
  if (removing_ || !object_->activeInHierarchy()) return 0;
  return engine().sequences().start(*this, std::move(seq));
}

void Component::stopSequence(SequenceId id) { engine().sequences().stop(id); }

void Component::stopAllSequences() { engine().sequences().stopAllOf(this); }

}  // namespace cr
