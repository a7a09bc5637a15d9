/*
 * Shows the face by swapping the sprite of the object's own SpriteRenderer; running_ holds the id
 * of the chewing sequence, or 0 when none runs.
 */
#include "eating/CustomerFace.h"

#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"

namespace cr {

void CustomerFace::describe(Schema<CustomerFace>& s) {
  s.field("rest", &CustomerFace::rest);
  s.field("open", &CustomerFace::open);
  s.field("chew", &CustomerFace::chew);
  s.field("cheer", &CustomerFace::cheer);
}

void CustomerFace::show(const SpriteRef& s) {
  // An unset sprite leaves the previous picture in place.
  if (!s) return;
  if (auto* r = object().getComponent<SpriteRenderer>()) r->sprite = s;
}

void CustomerFace::bite() {
  if (running_) stopSequence(running_);
  running_ = startSequence(chewing());
}

void CustomerFace::cheerUp() {
  if (running_) stopSequence(running_);
  running_ = 0;
  show(cheer);
}

// Takes 0.22 + 3 × 0.16 = 0.70 seconds unless another bite or the cheer stops it.
Sequence CustomerFace::chewing() {
  show(open);
  co_await waitSeconds(kOpenSeconds);
  for (const SpriteRef* frame : {&chew, &rest, &chew}) {
    show(*frame);
    co_await waitSeconds(kChewSeconds);
  }
  show(rest);
  running_ = 0;
}

}  // namespace cr
