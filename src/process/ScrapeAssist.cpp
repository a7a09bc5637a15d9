#include "process/ScrapeAssist.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "process/CuttingSpoonCollision.h"
#include "process/IceCreamMakingProcess.h"
#include "process/WorkshopParts.h"
#include "shell/SpoonDrag.h"

namespace cr {

namespace {

// Gap between two boxes (0 when they touch or overlap).
float gapBetween(Rect a, Rect b) {
  const float dx = std::max({0.0f, b.x - (a.x + a.w), a.x - (b.x + b.w)});
  const float dy = std::max({0.0f, b.y - (a.y + a.h), a.y - (b.y + b.h)});
  return std::max(dx, dy);
}

Rect boundsOf(SceneObject* o) {
  Collider* c = o ? workshop::colliderOf(*o) : nullptr;
  return c ? c->worldBounds() : Rect{};
}

}  // namespace

void ScrapeAssist::describe(Schema<ScrapeAssist>& s) {
  s.field("process", &ScrapeAssist::process);
  s.field("rise", &ScrapeAssist::rise, Range::positive(10));
  s.field("nearMiss", &ScrapeAssist::nearMiss, Range::between(0, 10));
  s.field("sheetTop", &ScrapeAssist::sheetTop, Range::coordinate());
}

SpoonDrag* ScrapeAssist::heldDrag() const {
  auto* drag = object().getComponent<SpoonDrag>();
  return drag && !drag->isBeingRemoved() && drag->held ? drag : nullptr;
}

SceneObject* ScrapeAssist::blade() const {
  for (auto& c : object().children())
    if (c->name() == CuttingSpoonCollision::kBladeName) return c.get();
  return nullptr;
}

bool ScrapeAssist::overSheet(Rect b) const {
  if (!process || process->cuttings.empty()) return false;
  // The strips lie side by side, one per dashed line; the sheet spans them all.
  float left = std::numeric_limits<float>::max(), right = -left, bottom = left;
  for (auto& c : process->cuttings) {
    if (!c) continue;
    const Rect r = boundsOf(c.get());
    left = std::min(left, r.x), right = std::max(right, r.x + r.w), bottom = std::min(bottom, r.y);
  }
  const float cx = b.x + b.w / 2, cy = b.y + b.h / 2;
  return cx >= left && cx <= right && cy >= bottom && cy <= sheetTop;
}

int ScrapeAssist::nearestStrip(float* gap) const {
  SceneObject* edge = blade();
  if (!process || !edge) return -1;
  const Rect b = boundsOf(edge);
  int best = -1;
  float bestGap = std::numeric_limits<float>::max();
  for (size_t i = 0; i < process->cuttings.size(); ++i) {
    SceneObject* cut = process->cuttings[i].get();
    if (!cut || !cut->getComponent<CuttingSpoonCollision>()) continue;
    // Nearest across first (the strip under the blade), then along it.
    const Rect r = boundsOf(cut);
    const float across = std::abs((r.x + r.w / 2) - (b.x + b.w / 2));
    const float g = gapBetween(b, r);
    const float key = across * 4 + g;
    if (key < bestGap) bestGap = key, best = static_cast<int>(i), *gap = g;
  }
  return best;
}

void ScrapeAssist::cutStrip(int index) {
  IceCreamMakingProcess& p = *process;
  const size_t i = static_cast<size_t>(index);
  if (i >= p.cuttings.size()) return;
  if (i > 0) {
    // The chosen strip comes first: its dashed line, its mask and its roll.
    workshop::setColliderEnabled(p.cuttings[0].get(), false);
    std::swap(p.cuttings[0], p.cuttings[i]);
    if (i < p.masks.size()) std::swap(p.masks[0], p.masks[i]);
    const size_t formed = static_cast<size_t>(std::max(0, p.rollsFormed));
    if (formed + i < p.horizontalRolls.size()) std::swap(p.horizontalRolls[formed], p.horizontalRolls[formed + i]);
    workshop::setColliderEnabled(p.cuttings[0].get(), true);
  }
  SceneObject* edge = blade();
  auto* cut = p.cuttings[0] ? p.cuttings[0]->getComponent<CuttingSpoonCollision>() : nullptr;
  if (!edge || !cut) return;
  ++assisted_;
  over_ = false;
  cut->cutBy(*edge);
}

void ScrapeAssist::onPointerDown() { over_ = false; }

void ScrapeAssist::update() {
  // Runs after this frame's drag step and physics: a blade already on the
  // dashed line has cut (the drag is gone), so only a miss gets here.
  if (!process || !heldDrag()) {
    over_ = false;
    return;
  }
  SceneObject* edge = blade();
  if (!edge) return;
  const Rect b = boundsOf(edge);
  const float y = b.y + b.h / 2;
  if (!overSheet(b)) {
    over_ = false;
    return;
  }
  if (!over_) over_ = true, lowest_ = y;
  lowest_ = std::min(lowest_, y);
  if (y - lowest_ < rise) return;
  float gap = 0;
  const int strip = nearestStrip(&gap);
  if (strip >= 0) cutStrip(strip);
}

void ScrapeAssist::onPointerUp() {
  if (!process || !heldDrag()) return;
  float gap = 0;
  const int strip = nearestStrip(&gap);
  if (strip >= 0 && gap <= nearMiss) {
    cutStrip(strip);
    return;
  }
  // A true miss: the drag puts the scraper back; the way is shown at once.
  Missed.raise();
}

}  // namespace cr
