#include "platform/core/StateStore.h"

#include <atomic>

namespace cr {

size_t StateStore::nextId() {
  static std::atomic<size_t> next{0};
  return next++;
}

void StateStore::keep(size_t id, std::unique_ptr<Base> made) {
  if (id >= slots_.size()) slots_.resize(id + 1, nullptr);
  slots_[id] = made.get();
  made_.push_back(std::move(made));
}

void StateStore::clear() {
  while (!made_.empty()) {
    std::unique_ptr<Base> last = std::move(made_.back());
    made_.pop_back();
    for (Base*& s : slots_)
      if (s == last.get()) s = nullptr;
    last.reset();  // may ask for state again; the loop destroys that too
  }
  slots_.clear();
}

}  // namespace cr
