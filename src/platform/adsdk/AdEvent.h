// AdEvent: a list of handlers that an ad object raises one of its events to.
//
// Game code subscribes with add() and keeps the returned id to unsubscribe with
// remove(); clear() drops every handler. Only a network implementation calls
// emit(), and only on the main thread.
//
// emit() is safe against what handlers typically do: a handler may unsubscribe
// itself or others (they are not called afterwards), subscribe new handlers (they
// are called from the next emit on), or destroy the ad object that owns this event
// (the remaining handlers are skipped and nothing of the dead object is touched).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace cr::adsdk {

using SubscriptionId = std::uint64_t;  // 0 is never a valid id

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  AdEvent() = default;
  AdEvent(const AdEvent&) = delete;
  AdEvent& operator=(const AdEvent&) = delete;
  ~AdEvent() { *alive_ = false; }

  // Subscribes a handler; an empty handler is refused and returns 0.
  SubscriptionId add(Handler handler) {
    if (!handler) return 0;
    const SubscriptionId id = ++lastId_;
    slots_.push_back({id, std::make_shared<Handler>(std::move(handler))});
    return id;
  }

  // Unsubscribes; false when the id is not subscribed (already removed, or 0).
  bool remove(SubscriptionId id) {
    for (auto it = slots_.begin(); it != slots_.end(); ++it) {
      if (it->id == id) {
        slots_.erase(it);
        return true;
      }
    }
    return false;
  }

  void clear() { slots_.clear(); }
  std::size_t size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }

  // Calls every handler subscribed when emit started and still subscribed when
  // its turn comes, in subscription order.
  void emit(Args... args) {
    const std::shared_ptr<bool> alive = alive_;
    const std::vector<Slot> snapshot = slots_;
    for (const Slot& slot : snapshot) {
      if (!*alive) return;  // the owner died inside a handler
      if (!subscribed(slot.id)) continue;
      (*slot.handler)(args...);
    }
  }

 private:
  struct Slot {
    SubscriptionId id;
    std::shared_ptr<Handler> handler;  // shared so a running handler outlives remove()
  };

  bool subscribed(SubscriptionId id) const {
    for (const Slot& slot : slots_)
      if (slot.id == id) return true;
    return false;
  }

  std::vector<Slot> slots_;
  SubscriptionId lastId_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace cr::adsdk
