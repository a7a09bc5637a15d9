// A few worker threads for work that needs nothing of the engine: decoding
// art files, reading and parsing content ahead of a scene load. The main
// thread submits a job and gets a task back; `take()` gives the result,
// running the job right there when no worker has started it yet (so a result
// needed now never waits behind a queue) and waiting for it otherwise.
//
// Jobs start in the order submitted, each on one thread; they must not touch
// the engine, the log or scene objects (they capture what they read by value).
// The threads start with the first job, so a run that submits nothing has
// none. A job whose task nobody holds any more is skipped (letting go of a
// task cancels it). Destroying the pool drops the jobs not started (a later
// take() runs them on the caller's thread) and waits for the running ones. Where threads
// cannot be made (a build without them), take() runs every job itself.
#pragma once
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace cr {

class WorkerPool;

class TaskBase {
 public:
  virtual ~TaskBase() = default;
  // Finished: take() will not wait.
  bool done() const;

 protected:
  friend class WorkerPool;
  enum class State { Queued, Running, Done };
  // Runs the job on this thread when nobody has claimed it; otherwise waits until it is done.
  void runOrWait();
  virtual void run() = 0;
  mutable std::mutex m_;
  std::condition_variable cv_;
  State state_ = State::Queued;
};

template <class R>
class Task : public TaskBase {
 public:
  explicit Task(std::function<R()> job) : job_(std::move(job)) {}
  // The job's result, once: runs it here if no worker has started it, else
  // waits for it. What the job threw is thrown here.
  R take() {
    runOrWait();
    std::lock_guard<std::mutex> lock(m_);
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    return std::move(*result_);
  }
  // The result while it is there to take, without taking it (null before).
  const R* peek() const {
    std::lock_guard<std::mutex> lock(m_);
    return state_ == State::Done && result_ ? &*result_ : nullptr;
  }

 private:
  void run() override {
    std::optional<R> r;
    std::exception_ptr error;
    try {
      r = job_();
    } catch (...) {
      error = std::current_exception();
    }
    job_ = nullptr;  // what the job captured goes now, not when the task does
    std::lock_guard<std::mutex> lock(m_);
    result_ = std::move(r);
    error_ = error;
  }
  std::function<R()> job_;
  std::optional<R> result_;
  std::exception_ptr error_;
};

class WorkerPool {
 public:
  // threads: how many workers at most; 0 picks from the machine (its cores less
  // one for the main thread, 1 to 3; none in a build without threads).
  explicit WorkerPool(unsigned threads = 0);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  template <class R>
  std::shared_ptr<Task<R>> submit(std::function<R()> job) {
    auto t = std::make_shared<Task<R>>(std::move(job));
    enqueue(t);
    return t;
  }
  // Jobs waiting for a worker (not counting the running ones).
  size_t queued() const;
  unsigned threads() const { return threads_; }
  // False where no thread can be made: every job then runs when it is taken.
  bool inBackground() const;

 private:
  void enqueue(std::shared_ptr<TaskBase> t);
  void work();
  unsigned threads_;
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::shared_ptr<TaskBase>> queue_;
  std::vector<std::thread> workers_;
  bool stopping_ = false;
  bool noThreads_ = false;
};

}  // namespace cr
