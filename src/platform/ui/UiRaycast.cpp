/*
 * Walks the UI draw order backwards, from the top graphic down, and returns the first one a test
 * accepts. Without a batch each walk builds its own order; with one alive on the same thread and
 * engine, the first walk builds the order into the batch and later ones reuse it, so scene changes
 * in between go unseen.
 */
#include "platform/ui/UiRaycast.h"

#include "platform/core/Engine.h"
#include "platform/render/DrawOrder.h"
#include "platform/ui/Graphic.h"

namespace cr {

struct UiRaycastBatch::State {
  Engine* engine;
  State* outer;
  bool built = false;
  DrawList list;
};

namespace {
thread_local UiRaycastBatch::State* batch = nullptr;

template <class Visit>
Graphic* walkTopDown(Engine& e, Visit&& stopAt) {
  DrawList own;
  UiRaycastBatch::State* shared = batch && batch->engine == &e ? batch : nullptr;
  if (shared && !shared->built) {
    buildUiDrawOrder(e, shared->list);
    shared->built = true;
  }
  if (!shared) buildUiDrawOrder(e, own);
  const DrawList& list = shared ? shared->list : own;
  for (auto it = list.items.rbegin(); it != list.items.rend(); ++it) {
    if (it->kind != DrawItem::CanvasGroup) continue;
    for (auto g = it->graphics.rbegin(); g != it->graphics.rend(); ++g) {
      Graphic* gr = *g;
      if (stopAt(*gr)) return gr;
    }
  }
  return nullptr;
}
}  // namespace

Graphic* uiRaycast(Engine& e, Vec2 screen) {
  return walkTopDown(e, [&](Graphic& g) { return g.raycastTarget && g.containsScreenPoint(screen); });
}

bool uiReachesFirst(Engine& e, Vec2 screen, const SceneObject& owner) {
  Graphic* first = walkTopDown(e, [&](Graphic& g) {
    // The owner's own graphics count even with raycastTarget off, while others count only when
    // they take the pointer.
    bool mine = &g.object() == &owner || g.object().isDescendantOf(&owner);
    return (mine || g.raycastTarget) && g.containsScreenPoint(screen);
  });
  return first && (&first->object() == &owner || first->object().isDescendantOf(&owner));
}

// Batches nest as a stack: the old pointer is saved here and restored by the destructor, so they
// must end in reverse order of creation.
UiRaycastBatch::UiRaycastBatch(Engine& e) : state_(new State{&e, batch, false, {}}) { batch = state_; }

UiRaycastBatch::~UiRaycastBatch() {
  batch = state_->outer;
  delete state_;
}

}  // namespace cr
