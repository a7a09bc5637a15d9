#include "platform/render/DrawOrder.h"

#include <algorithm>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace cr {

namespace {
struct Walker {
  DrawList& out;
  size_t index = 0;

  // `group`: the canvas item the graphics of this subtree belong to (-1: none).
  void walk(SceneObject& o, long group) {
    if (!o.activeSelf() || o.isBeingDestroyed()) return;
    size_t here = index++;
    if (auto* canvas = o.getComponent<Canvas>(); canvas && canvas->enabled()) {
      if (group < 0 || canvas->overrideSorting) {
        out.items.push_back({DrawItem::CanvasGroup, canvas, sortingLayerIndex(canvas->sortingLayer),
                             canvas->sortingOrder, here, {}});
        group = static_cast<long>(out.items.size()) - 1;
      }
    }
    for (auto& c : o.components()) {
      Component* comp = c.get();
      if (comp->isBeingRemoved() || !comp->enabled()) continue;
      if (auto* sr = dynamic_cast<SpriteRenderer*>(comp)) {
        if (sr->sprite) out.items.push_back({DrawItem::Sprite, sr, sortingLayerIndex(sr->sortingLayer), sr->sortingOrder, here, {}});
      } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
        out.items.push_back({DrawItem::Particles, ps, sortingLayerIndex(ps->sortingLayer), ps->sortingOrder, here, {}});
      } else if (auto* g = dynamic_cast<Graphic*>(comp)) {
        if (group >= 0) out.items[static_cast<size_t>(group)].graphics.push_back(g);
      } else if (auto* m = dynamic_cast<SpriteMask*>(comp)) {
        if (m->sprite) out.masks.push_back(m);
      }
    }
    for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i), group);
  }
};
}  // namespace

DrawList buildDrawList(Engine& e) {
  DrawList list;
  Walker w{list};
  for (size_t i = 0; i < e.roots().size(); ++i) w.walk(*e.roots()[i], -1);
  std::stable_sort(list.items.begin(), list.items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.sceneIndex < b.sceneIndex;
  });
  return list;
}

}  // namespace cr
