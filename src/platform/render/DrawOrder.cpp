#include "platform/render/DrawOrder.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace cr {

namespace {
enum Kind : uint8_t { kSprite = 1, kParticles = 2, kGraphic = 4, kMask = 8, kCanvas = 16, kButton = 32 };

// What a component is to the draw list: each answer comes from the class's cast
// cache, so a component costs a few table reads instead of a chain of failing
// dynamic_casts (the walk runs every frame over every component of the scene).
template <bool UiOnly>
uint8_t kindOf(Component* c) {
  uint8_t k = 0;
  if constexpr (UiOnly) {
    if (componentCast<Graphic>(c)) k |= kGraphic;
    if (componentCast<Canvas>(c)) k |= kCanvas;
    return k;
  }
  if (componentCast<SpriteRenderer>(c)) k |= kSprite;
  if (componentCast<ParticleSystem>(c)) k |= kParticles;
  if (componentCast<Graphic>(c)) k |= kGraphic;
  if (componentCast<SpriteMask>(c)) k |= kMask;
  if (componentCast<Canvas>(c)) k |= kCanvas;
  if (componentCast<Button>(c)) k |= kButton;
  return k;
}

// UiOnly: only the canvas items and their graphics (what a UI hit test reads),
// in the same order; no sprites, particles, masks, canvas or button lists.
template <bool UiOnly>
struct Walker {
  DrawList& out;
  size_t index = 0;

  // `group`: the canvas item the graphics of this subtree belong to (-1: none).
  // `drawn`: false below an object being destroyed, where only canvases and
  // buttons are gathered.
  void walk(SceneObject& o, long group, bool drawn) {
    if (!o.activeSelf()) return;
    drawn = drawn && !o.isBeingDestroyed();
    const auto& comps = o.components();
    std::array<uint8_t, 8> kinds{};  // of the first components, so each is looked up once
    auto kind = [&](size_t i) -> uint8_t {
      if (i >= kinds.size()) return kindOf<UiOnly>(comps[i].get());
      if (!kinds[i]) kinds[i] = static_cast<uint8_t>(kindOf<UiOnly>(comps[i].get()) | 128);
      return static_cast<uint8_t>(kinds[i] & 127);
    };
    Canvas* canvas = nullptr;  // the first one, as getComponent<Canvas> finds it
    for (size_t i = 0; i < comps.size(); ++i) {
      if (comps[i]->isBeingRemoved()) continue;
      uint8_t k = kind(i);
      if (k & kCanvas) {
        if (!canvas) canvas = static_cast<Canvas*>(comps[i].get());
        if constexpr (!UiOnly) out.canvases.push_back(static_cast<Canvas*>(comps[i].get()));
      }
      if constexpr (!UiOnly)
        if (k & kButton) out.buttons.push_back(static_cast<Button*>(comps[i].get()));
    }
    if (drawn) {
      size_t here = index++;
      if (canvas && canvas->enabled() && (group < 0 || canvas->overrideSorting)) {
        out.items.push_back(
            {DrawItem::CanvasGroup, canvas, sortingLayerIndex(canvas->sortingLayer), canvas->sortingOrder, here, {}});
        group = static_cast<long>(out.items.size()) - 1;
      }
      for (size_t i = 0; i < comps.size(); ++i) {
        Component* comp = comps[i].get();
        if (comp->isBeingRemoved() || !comp->enabled()) continue;
        uint8_t k = kind(i);
        if (k & kSprite) {
          auto* sr = static_cast<SpriteRenderer*>(comp);
          if (sr->sprite)
            out.items.push_back({DrawItem::Sprite, sr, sortingLayerIndex(sr->sortingLayer), sr->sortingOrder, here, {}});
        } else if (k & kParticles) {
          auto* ps = static_cast<ParticleSystem*>(comp);
          out.items.push_back({DrawItem::Particles, ps, sortingLayerIndex(ps->sortingLayer), ps->sortingOrder, here, {}});
        } else if (k & kGraphic) {
          if (group >= 0) out.items[static_cast<size_t>(group)].graphics.push_back(static_cast<Graphic*>(comp));
        } else if (k & kMask) {
          auto* m = static_cast<SpriteMask*>(comp);
          if (m->sprite) out.masks.push_back(m);
        }
      }
    }
    for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i), group, drawn);
  }
};

template <bool UiOnly>
void build(Engine& e, DrawList& list) {
  list.items.clear();
  list.masks.clear();
  list.canvases.clear();
  list.buttons.clear();
  Walker<UiOnly> w{list};
  for (size_t i = 0; i < e.roots().size(); ++i) w.walk(*e.roots()[i], -1, true);
  std::stable_sort(list.items.begin(), list.items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.sceneIndex < b.sceneIndex;
  });
}
}  // namespace

void buildDrawList(Engine& e, DrawList& list) { build<false>(e, list); }

void buildUiDrawOrder(Engine& e, DrawList& list) { build<true>(e, list); }

DrawList buildDrawList(Engine& e) {
  DrawList list;
  buildDrawList(e, list);
  return list;
}

}  // namespace cr
