// The game's persistent singletons: the first component of its kind to be
// created is kept across scene loads (its object marked persistent) and held in
// its engine's state (`Kept<C>`, StateStore.h); a copy brought by a later scene
// destroys its own object. A new engine has kept none.
#pragma once
#include "platform/core/Engine.h"

namespace cr {

// The slot of an engine's state that holds the kept component of type C.
template <class C>
struct Kept {
  Ref<C> ref;
};

// The kept component of type C in `e`; nullptr before one woke or once it is gone.
template <class C>
C* keptInstance(const Engine& e) {
  const Kept<C>* k = e.state().find<Kept<C>>();
  return k ? k->ref.get() : nullptr;
}

// True when `self` is the kept one; false for a later copy (whose object is now being destroyed).
template <class C>
bool keepFirstInstance(C& self) {
  Ref<C>& kept = self.engine().state().template get<Kept<C>>().ref;
  if (kept && kept.get() != &self) {
    self.engine().destroy(&self.object());
    return false;
  }
  kept = &self;
  self.object().markPersistent();
  return true;
}

// As the kept one goes (its onDestroy), the slot lets go of it.
template <class C>
void releaseInstance(C& self) {
  if (Kept<C>* k = self.engine().state().template find<Kept<C>>(); k && k->ref.get() == &self) k->ref = nullptr;
}

}  // namespace cr
