// Hands ad-network callbacks to the game's main loop.
//
// A network may raise its events on a thread of its own. Every handler of the
// ad manager goes through run(): on the main thread (the thread that made the
// queue) the handler runs at once; on any other thread it is queued, and the
// manager's frame update runs the queued handlers in arrival order with
// drain(). So no game state is ever touched off the main loop, whichever
// thread a network calls back on.
#pragma once
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace cr {

class MainLoopQueue {
 public:
  MainLoopQueue() : mainThread_(std::this_thread::get_id()) {}

  bool onMainThread() const { return std::this_thread::get_id() == mainThread_; }

  // Runs `task` now on the main thread, or queues it for the next drain().
  void run(std::function<void()> task);
  // Main thread only: runs everything queued so far (tasks queued while
  // draining wait for the next drain). Returns how many ran.
  size_t drain();
  size_t pending() const;

  // Wraps a handler so that each call goes through run(); the arguments are
  // copied when the call has to wait for the main loop.
  template <class F>
  auto handler(F f) {
    return [this, f = std::move(f)](const auto&... args) {
      if (onMainThread()) {
        f(args...);
        return;
      }
      run([f, args...] { f(args...); });
    };
  }

 private:
  std::thread::id mainThread_;
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queued_;
};

}  // namespace cr
