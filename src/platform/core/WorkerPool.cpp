#include "platform/core/WorkerPool.h"

#include <algorithm>
#include <system_error>

#include "platform/core/PlatformTraits.h"

namespace cr {

bool TaskBase::done() const {
  std::lock_guard<std::mutex> lock(m_);
  return state_ == State::Done;
}

void TaskBase::runOrWait() {
  std::unique_lock<std::mutex> lock(m_);
  if (state_ == State::Queued) {
    // Nobody has started it: the caller runs it (a worker that meets it later skips it).
    state_ = State::Running;
    lock.unlock();
    run();
    lock.lock();
    state_ = State::Done;
    cv_.notify_all();
    return;
  }
  cv_.wait(lock, [&] { return state_ == State::Done; });
}

WorkerPool::WorkerPool(unsigned threads) {
  // Without threads (the page) none: jobs run as they are taken.
  if (threads == 0 && platformTraits().threads) {
    unsigned cores = std::thread::hardware_concurrency();
    threads = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 3u);
  }
  threads_ = threads;
  noThreads_ = threads_ == 0;
}

bool WorkerPool::inBackground() const {
  std::lock_guard<std::mutex> lock(m_);
  return !noThreads_;
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stopping_ = true;
    queue_.clear();  // still Queued: whoever takes them runs them
  }
  cv_.notify_all();
  for (auto& w : workers_) w.join();
}

size_t WorkerPool::queued() const {
  std::lock_guard<std::mutex> lock(m_);
  return queue_.size();
}

void WorkerPool::enqueue(std::shared_ptr<TaskBase> t) {
  std::lock_guard<std::mutex> lock(m_);
  if (stopping_ || noThreads_) return;  // left Queued: take() runs it
  queue_.push_back(std::move(t));
  // One more worker while there is work waiting and room for one.
  if (workers_.size() < threads_ && queue_.size() > 0) {
    try {
      workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      if (workers_.empty()) {
        noThreads_ = true;
        queue_.clear();
      }
    }
  }
  cv_.notify_one();
}

void WorkerPool::work() {
  for (;;) {
    std::shared_ptr<TaskBase> t;
    {
      std::unique_lock<std::mutex> lock(m_);
      cv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      t = std::move(queue_.front());
      queue_.pop_front();
    }
    if (t.use_count() == 1) continue;  // nobody will take it: cancelled
    {
      std::unique_lock<std::mutex> lock(t->m_);
      if (t->state_ != TaskBase::State::Queued) continue;  // the main thread took it
      t->state_ = TaskBase::State::Running;
    }
    t->run();
    std::lock_guard<std::mutex> lock(t->m_);
    t->state_ = TaskBase::State::Done;
    t->cv_.notify_all();
  }
}

}  // namespace cr
