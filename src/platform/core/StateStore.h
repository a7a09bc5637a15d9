// The game's state for one run, owned by the engine (`Engine::state()`): at most
// one object of each type, made on first use and destroyed with the engine,
// after its scene objects and before its modules and services, the newest
// first. A new engine starts with none, so a second run in one process (a test,
// the autoplay reopening the game) starts clean without anything reset by hand.
//
// The engine knows none of these types: each game folder defines its own (a
// plain struct with defaults, or a kept component's slot, Persistent.h) and asks
// for it through the engine its component already has:
//   e.state().get<OrderChoice>().chosenCustomer = 2;
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace cr {

class StateStore {
 public:
  StateStore() = default;
  StateStore(const StateStore&) = delete;
  StateStore& operator=(const StateStore&) = delete;
  ~StateStore() { clear(); }

  // The state of type T, made (value-initialised) the first time it is asked for.
  template <class T>
  T& get() {
    if (T* t = find<T>()) return *t;
    auto made = std::make_unique<Holder<T>>();
    T& value = made->value;
    keep(idOf<T>(), std::move(made));
    return value;
  }
  // The state of type T, or nullptr while nothing has asked for it.
  template <class T>
  T* find() const {
    const size_t id = idOf<T>();
    return id < slots_.size() && slots_[id] ? &static_cast<Holder<T>*>(slots_[id])->value : nullptr;
  }
  // How many state objects there are.
  size_t size() const { return made_.size(); }
  // Destroys every state object, the newest first (one made while another was
  // being made, or asked for by a destructor, is destroyed too).
  void clear();

 private:
  struct Base {
    virtual ~Base() = default;
  };
  template <class T>
  struct Holder final : Base {
    T value{};
  };
  // A small number per type, the same in every engine.
  template <class T>
  static size_t idOf() {
    static const size_t id = nextId();
    return id;
  }
  static size_t nextId();
  void keep(size_t id, std::unique_ptr<Base> made);

  std::vector<Base*> slots_;                 // by idOf<T>(); the objects are made_'s
  std::vector<std::unique_ptr<Base>> made_;  // in the order they were made
};

}  // namespace cr
