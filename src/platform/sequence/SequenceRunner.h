// Owns the running sequences and resumes those whose wait is over.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "platform/sequence/Sequence.h"

namespace cr {

class Component;
class Log;

class SequenceRunner {
 public:
  explicit SequenceRunner(const Time& time, Log& log) : time_(time), log_(log) {}
  ~SequenceRunner();
  SequenceRunner(const SequenceRunner&) = delete;

  // Runs the sequence up to its first wait; keeps it if it did not finish.
  SequenceId start(Component& owner, Sequence seq);
  void stop(SequenceId id);
  void stopAllOf(const Component* owner);
  // Frame step: resume every sequence whose wait is over (owners still alive and active).
  void resumeDue();
  size_t running() const;

 private:
  struct Entry {
    SequenceId id;
    Ref<Component> owner;
    const Component* ownerKey;
    Sequence::Handle handle;
    WaitRequest wait;
    double startedAt = 0;
    long long startedFrame = 0;
    bool dead = false;
  };
  bool runStep(Entry& e);  // resumes once; true when the coroutine finished
  bool due(const Entry& e) const;
  void compact();

  const Time& time_;
  Log& log_;
  std::vector<Entry> entries_;
  SequenceId nextId_ = 0;
  int depth_ = 0;
};

}  // namespace cr
