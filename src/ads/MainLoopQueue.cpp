/*
 * Runs tasks at once on the owning thread and parks those of other threads until drain().
 */
#include "ads/MainLoopQueue.h"

#include <utility>

namespace cr {

void MainLoopQueue::run(std::function<void()> task) {
  if (!task) return;
  if (onMainThread()) {
    task();
    return;
  }
  std::lock_guard lock(mutex_);
  queued_.push_back(std::move(task));
}

size_t MainLoopQueue::drain() {
  std::vector<std::function<void()>> due;
  {
    // The lock covers only the swap, so a running task may call pending() without a deadlock.
    std::lock_guard lock(mutex_);
    due.swap(queued_);
  }
  for (auto& task : due) task();
  return due.size();
}

size_t MainLoopQueue::pending() const {
  std::lock_guard lock(mutex_);
  return queued_.size();
}

}  // namespace cr
