// Timed sequences: C++20 coroutines that wait in game time, real time or for the
// next frame, owned by a component and resumed by the engine's frame loop.
//
//   Sequence fadeAndLoad() { fader->direction = 1; co_await waitRealSeconds(0.8f); load(); }
//   startSequence(fadeAndLoad());
//
// A started sequence runs at once up to its first wait (like any function call);
// later parts run in step 6 of the frame (after update). A wait of 0 s still lasts
// until the next frame. The runner destroys a sequence whose owner is destroyed
// or whose object is deactivated, without resuming it.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace cr {

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame };

struct WaitRequest {
  WaitKind kind = WaitKind::None;
  double seconds = 0;
};

class Sequence {
 public:
  struct promise_type {
    WaitRequest wait;
    std::exception_ptr error;
    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  ~Sequence() { destroy(); }

  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  void destroy() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

struct WaitAwaiter {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) noexcept { h.promise().wait = request; }
  void await_resume() const noexcept {}
};

inline WaitAwaiter waitSeconds(double s) { return {{WaitKind::GameSeconds, s}}; }
inline WaitAwaiter waitRealSeconds(double s) { return {{WaitKind::RealSeconds, s}}; }
inline WaitAwaiter nextFrame() { return {{WaitKind::NextFrame, 0}}; }

using SequenceId = uint64_t;

}  // namespace cr
