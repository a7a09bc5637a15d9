// Handles to things that can die. Every scene object and component carries a
// lifeline; a Ref holds the raw address plus a weak view of that lifeline, so it
// reads as empty once its target is gone (no dangling pointer is ever handed out).
#pragma once
#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace cr {

class Trackable {
 public:
  Trackable() : life_(std::make_shared<char>(0)) {}
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;
  virtual ~Trackable() = default;
  const std::shared_ptr<char>& lifeline() const { return life_; }

 private:
  std::shared_ptr<char> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) life_ = p->lifeline();
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : Ref(o.get()) {}

  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferencing an empty Ref");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Ref(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> life_;
};

}  // namespace cr
