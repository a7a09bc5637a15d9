/*
 * Runs coroutines step by step: starting one resumes it at once, and the frame step resumes it
 * again when its wait is over. Each step leaves a wait request in the promise, which is copied to
 * the entry along with the start time and frame. Stopping marks entries dead, and their coroutines
 * are destroyed once no step is running, because a coroutine must not be destroyed while it
 * executes.
 */
#include "platform/sequence/SequenceRunner.h"

#include <exception>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace cr {

SequenceRunner::~SequenceRunner() {
  for (auto& e : entries_)
    if (e.handle) e.handle.destroy();
}

SequenceId SequenceRunner::start(Component& owner, Sequence seq) {
  // Id 0 means nothing was started; real ids begin at 1.
  if (!seq.valid()) return 0;
  Entry e{++nextId_, Ref<Component>(&owner), &owner, seq.release(), {}, 0, 0, false};
  SequenceId id = e.id;
  if (runStep(e)) {
    e.handle.destroy();
    return id;
  }
  entries_.push_back(e);
  return id;
}

bool SequenceRunner::runStep(Entry& e) {
  auto& promise = e.handle.promise();
  // Cleared so a suspension that sets no wait does not inherit the last one; kind None is due on
  // the next frame.
  promise.wait = {};
  ++depth_;
  e.handle.resume();
  --depth_;
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& ex) {
      log_.error(std::string("sequence stopped by an exception: ") + ex.what());
    } catch (...) {
      log_.error("sequence stopped by an unknown exception");
    }
    return true;
  }
  if (e.handle.done()) return true;
  e.wait = promise.wait;
  e.startedAt = e.wait.kind == WaitKind::RealSeconds ? time_.unscaledTime : time_.time;
  e.startedFrame = time_.frameCount;
  return false;
}

// A 0.5 s wait begun at time 10 is due at 10.5, less the epsilon that absorbs rounding.
bool SequenceRunner::due(const Entry& e) const {
  if (time_.frameCount <= e.startedFrame) return false;  // every wait lasts at least until the next frame
  switch (e.wait.kind) {
    case WaitKind::GameSeconds: return time_.time - e.startedAt >= e.wait.seconds - kTimeEpsilon;
    case WaitKind::RealSeconds: return time_.unscaledTime - e.startedAt >= e.wait.seconds - kTimeEpsilon;
    default: return true;
  }
}

void SequenceRunner::resumeDue() {
  // Index loop: sequences started while we resume are appended and wait for a later frame.
  size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    if (entries_[i].dead) continue;
    Component* owner = entries_[i].owner.get();
    if (!owner || owner->isBeingRemoved()) {
      entries_[i].dead = true;
      continue;
    }
    if (!due(entries_[i])) continue;
    // The step works on a copy because a sequence it starts can make entries_ reallocate, leaving
    // a reference dangling.
    Entry e = entries_[i];
    bool finished = runStep(e);
    // runStep may have appended to entries_; copy the state back by index.
    if (entries_[i].dead) finished = true;  // stopped from inside its own step
    entries_[i].wait = e.wait;
    entries_[i].startedAt = e.startedAt;
    entries_[i].startedFrame = e.startedFrame;
    if (finished) entries_[i].dead = true;
  }
  compact();
}

void SequenceRunner::stop(SequenceId id) {
  for (auto& e : entries_)
    if (e.id == id) e.dead = true;
  if (depth_ == 0) compact();
}

void SequenceRunner::stopAllOf(const Component* owner) {
  // The raw key is only compared, so matching does not need the Ref to resolve.
  for (auto& e : entries_)
    if (e.ownerKey == owner) e.dead = true;
  if (depth_ == 0) compact();
}

void SequenceRunner::compact() {
  if (depth_ != 0) return;
  std::erase_if(entries_, [](Entry& e) {
    if (!e.dead) return false;
    if (e.handle) e.handle.destroy();
    return true;
  });
}

size_t SequenceRunner::running() const {
  size_t n = 0;
  for (auto& e : entries_) n += e.dead ? 0 : 1;
  return n;
}

}  // namespace cr
