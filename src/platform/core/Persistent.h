// The game's persistent singletons: the first component of its kind to be
// created is kept across scene loads (its object marked persistent) and held in
// the type's `instance`; a copy brought by a later scene destroys its own object.
#pragma once
#include "platform/core/Engine.h"

namespace cr {

// True when `self` is the kept one; false for a later copy (whose object is now being destroyed).
template <class C>
bool keepFirstInstance(Ref<C>& instance, C& self) {
  if (instance && instance.get() != &self) {
    self.engine().destroy(&self.object());
    return false;
  }
  instance = &self;
  self.object().markPersistent();
  return true;
}

}  // namespace cr
