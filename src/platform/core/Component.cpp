#include "platform/core/Component.h"

#include "platform/content/Schema.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/sequence/SequenceRunner.h"

namespace cr {

void CastMemo::add(const std::type_info* type, bool converts) {
  if ((used_ + 1) * 2 > slots_.size()) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    used_ = 0;
    for (const Slot& o : old)
      if (o.type) add(o.type, o.converts);
  }
  size_t i = slot(type);
  while (slots_[i].type && slots_[i].type != type) i = (i + 1) & (slots_.size() - 1);
  if (!slots_[i].type) ++used_;
  slots_[i] = {type, converts};
}

Component::~Component() = default;

Engine& Component::engine() const { return object_->engine(); }

const std::string& Component::typeName() const {
  static const std::string unnamed = "(unregistered)";
  return type_ ? type_->name : unnamed;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !removing_ && object_ && !object_->isBeingDestroyed() && object_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!object_ || !object_->lifecycleLive_ || removing_ || object_->isBeingDestroyed() ||
      !object_->activeInHierarchy())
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
