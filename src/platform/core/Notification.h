// A list of parameterless callbacks that code can add to, remove from and raise.
// Raising an empty notification does nothing.
#pragma once
#include <functional>
#include <vector>

namespace cr {

class Notification {
 public:
  using Id = int;
  Id add(std::function<void()> cb) {
    entries_.push_back({++lastId_, std::move(cb)});
    return lastId_;
  }
  void remove(Id id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }
  void raise() const {
    auto copy = entries_;  // callbacks may add or remove while we run
    for (auto& e : copy) e.cb();
  }
  bool empty() const { return entries_.empty(); }

 private:
  struct Entry {
    Id id;
    std::function<void()> cb;
  };
  std::vector<Entry> entries_;
  Id lastId_ = 0;
};

}  // namespace cr
