#include "platform/physics/GrainHeap.h"

#include <algorithm>
#include <cmath>

namespace cr {

namespace {

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float len2(Vec2 a) { return dot(a, a); }
uint32_t hashCell(int x, int y) { return static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u; }
// Contacts are gathered a little before the circles meet, so the passes of a
// substep see those that close in during it.
constexpr float kContactMargin = 0.02f;

}  // namespace

int GrainHeap::add(Vec2 p, float angle, float radius, void* user) {
  int id;
  if (!free_.empty()) {
    id = free_.back();
    free_.pop_back();
  } else {
    id = static_cast<int>(grains_.size());
    grains_.emplace_back();
  }
  Grain& g = grains_[static_cast<size_t>(id)];
  g = Grain{};
  g.p = p;
  g.prev = p;
  g.angle = angle;
  g.radius = radius;
  g.user = user;
  g.live = true;
  return id;
}

void GrainHeap::remove(int id) {
  Grain& g = grains_[static_cast<size_t>(id)];
  if (!g.live) return;
  g.live = false;
  g.user = nullptr;
  free_.push_back(id);
  const float reach = g.radius + 2 * cell_;
  wakeInBox({g.p.x - reach, g.p.y - reach}, {g.p.x + reach, g.p.y + reach});
}

void GrainHeap::wake(int id) {
  Grain& g = grains_[static_cast<size_t>(id)];
  g.awake = true;
  g.calm = 0;
}

void GrainHeap::wakeInBox(Vec2 lo, Vec2 hi) {
  query(lo, hi, [&](int id) {
    if (!grains_[static_cast<size_t>(id)].awake) wake(id);
  });
}

size_t GrainHeap::awakeCount() const {
  size_t n = 0;
  for (const Grain& g : grains_) n += g.live && g.enabled && g.awake;
  return n;
}

void GrainHeap::boxOf(const Shape& s, float margin, Vec2& lo, Vec2& hi) {
  Vec2 ext;
  if (s.kind == Shape::Circle) {
    ext = {s.radius, s.radius};
  } else {
    ext = {std::fabs(s.axis.x) * s.half.x + std::fabs(s.axis.y) * s.half.y,
           std::fabs(s.axis.y) * s.half.x + std::fabs(s.axis.x) * s.half.y};
  }
  lo = {s.center.x - ext.x - margin, s.center.y - ext.y - margin};
  hi = {s.center.x + ext.x + margin, s.center.y + ext.y + margin};
}

void GrainHeap::setShapes(const std::vector<Shape>& shapes) {
  const size_t n = std::max(shapes.size(), shapes_.size());
  for (size_t i = 0; i < n; ++i) {
    const bool had = i < shapes_.size(), has = i < shapes.size();
    if (had && has && shapes_[i] == shapes[i]) continue;
    Vec2 lo, hi;
    if (had) {
      boxOf(shapes_[i], 2 * cell_, lo, hi);
      wakeInBox(lo, hi);
    }
    if (has) {
      boxOf(shapes[i], 2 * cell_, lo, hi);
      wakeInBox(lo, hi);
    }
  }
  shapes_ = shapes;
  shapeLo_.resize(shapes_.size());
  shapeHi_.resize(shapes_.size());
}

void GrainHeap::step(float dt, Vec2 gravity) {
  bool any = false;
  float largest = 0;
  for (Grain& g : grains_) {
    g.moved = false;
    if (!g.live || !g.enabled) continue;
    largest = std::max(largest, g.radius);
    any = any || g.awake;
  }
  if (!any) return;
  cell_ = std::max(2 * largest + kContactMargin, 1e-3f);
  for (size_t i = 0; i < shapes_.size(); ++i) boxOf(shapes_[i], largest + kContactMargin, shapeLo_[i], shapeHi_[i]);
  const float h = dt / kSubsteps;
  for (int s = 0; s < kSubsteps; ++s) substep(h, gravity, s == 0);

  // Sleep: a calm grain sleeps when everything it touches is calm or still.
  for (Grain& g : grains_) {
    if (!g.live || !g.enabled || !g.awake) continue;
    g.moved = true;
    // The turn follows the motion (rolling), so the speed alone tells rest.
    const bool slow = len2(g.v) < kSleepSpeed * kSleepSpeed;
    g.calm = slow ? g.calm + dt : 0;
  }
  for (const Pair& pr : pairs_) {
    Grain& a = grains_[static_cast<size_t>(pr.a)];
    Grain& b = grains_[static_cast<size_t>(pr.b)];
    const float reach = a.radius + b.radius + kContactMargin;
    if (len2(a.p - b.p) > reach * reach) continue;
    if (b.awake && b.calm < kTimeToSleep) a.restless = true;
    if (a.calm < kTimeToSleep) b.restless = true;
  }
  for (Grain& g : grains_) {
    if (!g.live || !g.enabled || !g.awake) continue;
    if (g.calm >= kTimeToSleep && !g.restless) {
      g.awake = false;
      g.v = {};
      g.w = 0;
    }
    g.restless = false;
  }
}

void GrainHeap::buildGrid(float cell) {
  // Rows bottom first (counting sort on the cell row), then buckets by cell.
  int minRow = 1 << 30, maxRow = -(1 << 30);
  size_t n = 0;
  for (Grain& g : grains_) {
    if (!g.live || !g.enabled) continue;
    g.cellX = static_cast<int>(std::floor(g.p.x / cell));
    g.cellY = static_cast<int>(std::floor(g.p.y / cell));
    minRow = std::min(minRow, g.cellY);
    maxRow = std::max(maxRow, g.cellY);
    ++n;
  }
  uint32_t buckets = 64;
  while (buckets < 2 * n) buckets <<= 1;
  bucketMask_ = buckets - 1;
  bucketStart_.assign(buckets + 1, 0);
  bucketItems_.resize(n);
  for (const Grain& g : grains_)
    if (g.live && g.enabled) ++bucketStart_[(hashCell(g.cellX, g.cellY) & bucketMask_) + 1];
  for (uint32_t b = 0; b < buckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
  std::vector<int>& fill = rowCount_;
  fill.assign(bucketStart_.begin(), bucketStart_.end() - 1);
  for (size_t i = 0; i < grains_.size(); ++i) {
    const Grain& g = grains_[i];
    if (!g.live || !g.enabled) continue;
    bucketItems_[static_cast<size_t>(fill[hashCell(g.cellX, g.cellY) & bucketMask_]++)] = static_cast<int>(i);
  }
  // The awake grains in row order.
  const size_t rows = n ? static_cast<size_t>(maxRow - minRow + 1) : 0;
  std::vector<int> rowStart(rows + 1, 0);
  for (const Grain& g : grains_)
    if (g.live && g.enabled && g.awake) ++rowStart[static_cast<size_t>(g.cellY - minRow) + 1];
  for (size_t r = 0; r < rows; ++r) rowStart[r + 1] += rowStart[r];
  order_.resize(static_cast<size_t>(rows ? rowStart[rows] : 0));
  for (size_t i = 0; i < grains_.size(); ++i) {
    const Grain& g = grains_[i];
    if (g.live && g.enabled && g.awake)
      order_[static_cast<size_t>(rowStart[static_cast<size_t>(g.cellY - minRow)]++)] = static_cast<int>(i);
  }
}

// Pushes the grain out of the shape; false when they do not meet. `depth` is
// how far it was pushed, `normal` the direction (out of the shape).
bool GrainHeap::solveShape(Grain& g, const Shape& s, float& depth, Vec2& normal) const {
  if (s.kind == Shape::Circle) {
    Vec2 d = g.p - s.center;
    const float reach = s.radius + g.radius;
    const float d2 = len2(d);
    if (d2 >= reach * reach) return false;
    const float dist = std::sqrt(d2);
    normal = dist > 1e-6f ? d * (1 / dist) : Vec2{0, 1};
    depth = reach - dist;
  } else {
    const Vec2 ay{-s.axis.y, s.axis.x};
    const Vec2 d = g.p - s.center;
    const float lx = dot(d, s.axis), ly = dot(d, ay);
    const float qx = std::clamp(lx, -s.half.x, s.half.x), qy = std::clamp(ly, -s.half.y, s.half.y);
    if (qx == lx && qy == ly) {
      // The centre inside: out through the nearest side.
      const float px = s.half.x - std::fabs(lx), py = s.half.y - std::fabs(ly);
      if (px < py) {
        normal = s.axis * (lx < 0 ? -1.0f : 1.0f);
        depth = px + g.radius;
      } else {
        normal = ay * (ly < 0 ? -1.0f : 1.0f);
        depth = py + g.radius;
      }
    } else {
      const float ex = lx - qx, ey = ly - qy;
      const float e2 = ex * ex + ey * ey;
      if (e2 >= g.radius * g.radius) return false;
      const float dist = std::sqrt(e2);
      normal = (s.axis * ex + ay * ey) * (1 / dist);
      depth = g.radius - dist;
    }
  }
  g.p = g.p + normal * depth;
  return true;
}

void GrainHeap::substep(float h, Vec2 gravity, bool first) {
  integrate(h, gravity, first);
  buildGrid(cell_);
  findContacts();
  for (int pass = 0; pass < kPasses; ++pass) {
    solveShapeContacts(gravity);
    solveGrainContacts(gravity);
  }
  takeVelocities(h, gravity);
}

// Each awake grain moves under gravity and its drag from where it was.
void GrainHeap::integrate(float h, Vec2 gravity, bool first) {
  for (Grain& g : grains_) {
    if (!g.live || !g.enabled) continue;
    g.prev = g.p;
    g.supported = false;
    if (!g.awake) continue;
    g.v = g.v + gravity * (g.gravityScale * h);
    g.v = g.v * (1.0f / (1.0f + h * g.drag));
    g.p = g.p + g.v * h;
    if (first) g.free = std::sqrt(len2(g.v)) + kPushSpeed;
  }
}

// Contacts of the awake grains: with one another (each pair once) and with
// sleeping grains, which do not move; and with the shapes near them.
void GrainHeap::findContacts() {
  pairs_.clear();
  shapeHits_.clear();
  for (int i : order_) {
    const Grain& g = grains_[static_cast<size_t>(i)];
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int cx = g.cellX + dx, cy = g.cellY + dy;
        const uint32_t b = hashCell(cx, cy) & bucketMask_;
        for (int k = bucketStart_[b]; k < bucketStart_[b + 1]; ++k) {
          const int j = bucketItems_[static_cast<size_t>(k)];
          if (j == i) continue;
          const Grain& o = grains_[static_cast<size_t>(j)];
          if (o.cellX != cx || o.cellY != cy) continue;
          if (o.awake && j < i) continue;
          const float reach = g.radius + o.radius + kContactMargin;
          if (len2(g.p - o.p) < reach * reach) pairs_.push_back({i, j});
        }
      }
    for (size_t s = 0; s < shapes_.size(); ++s) {
      if (g.p.x < shapeLo_[s].x || g.p.x > shapeHi_[s].x || g.p.y < shapeLo_[s].y || g.p.y > shapeHi_[s].y) continue;
      shapeHits_.push_back({i, static_cast<int>(s)});
    }
  }
}

// One pass over the grains touching a shape: pushed out, with friction.
void GrainHeap::solveShapeContacts(Vec2 gravity) {
  const float mu = kFriction;
  for (const ShapeHit& hit : shapeHits_) {
    Grain& g = grains_[static_cast<size_t>(hit.grain)];
    float depth;
    Vec2 n;
    if (!solveShape(g, shapes_[static_cast<size_t>(hit.shape)], depth, n)) continue;
    // Friction: take back the sliding along the surface in this substep, all
    // of it while it is small against the push (sticking), else a part.
    Vec2 moved = g.p - g.prev;
    Vec2 slide = moved - n * dot(moved, n);
    const float s2 = len2(slide);
    if (s2 > 0) {
      const float slideLen = std::sqrt(s2);
      const float take = std::min(1.0f, mu * depth / slideLen);
      g.p = g.p - slide * take;
    }
    if (n.y * -gravity.y > 0) {
      g.support = n;
      g.supported = true;
    }
  }
}

// One pass over the pairs of grains in contact.
void GrainHeap::solveGrainContacts(Vec2 gravity) {
  const float mu = kFriction;
  for (const Pair& pr : pairs_) {
    Grain& a = grains_[static_cast<size_t>(pr.a)];
    Grain& b = grains_[static_cast<size_t>(pr.b)];
    Vec2 d = b.p - a.p;
    const float reach = a.radius + b.radius;
    const float d2 = len2(d);
    const float dist = std::sqrt(d2);
    const Vec2 n = dist > 1e-6f ? d * (1 / dist) : Vec2{0, 1};
    const bool aLower = dot(n, gravity) < 0;
    // A sleeping grain wakes when one comes at it fast, or when the one that
    // holds it up moves away (falls, is pushed aside): what lies on a grain
    // goes with it. Near is enough: the one below may have left already.
    if (!b.awake && (len2(a.v) > kWakeSpeed * kWakeSpeed || (aLower && dot(a.v, n) < -kFallAwaySpeed)))
      b.awake = true, b.calm = 0;
    if (d2 >= reach * reach) continue;
    const float depth = reach - dist;
    // The lower of the two gives way less (as if heavier), so a pile holds up
    // what lies on it within the few passes instead of sinking into itself.
    const float wa = aLower ? kLowerGives : 1.0f, wb = b.awake ? (aLower ? 1.0f : kLowerGives) : 0.0f;
    const float share = 1 / (wa + wb);
    a.p = a.p - n * (depth * wa * share);
    b.p = b.p + n * (depth * wb * share);
    Vec2 rel = (a.p - a.prev) - (b.p - b.prev);
    Vec2 slide = rel - n * dot(rel, n);
    const float s2 = len2(slide);
    if (s2 > 0) {
      const float take = std::min(1.0f, mu * depth / std::sqrt(s2)) * share;
      a.p = a.p - slide * (take * wa);
      b.p = b.p + slide * (take * wb);
    }
    // Whichever lies lower holds the other up.
    if (n.y * gravity.y > 0) {
      a.support = n * -1.0f;
      a.supported = true;
    } else if (b.awake) {
      b.support = n;
      b.supported = true;
    }
  }
}

// Speeds from what the substep moved, capped, and the turning.
void GrainHeap::takeVelocities(float h, Vec2 gravity) {
  const float inv = 1 / h;
  for (Grain& g : grains_) {
    if (!g.live || !g.enabled || !g.awake) continue;
    g.v = (g.p - g.prev) * inv;
    // Pushes take speed away (a landing) but add little: grains found deep in
    // one another (put there by code) part at a walk, not flung.
    const float v2 = len2(g.v);
    const float most = g.free + std::fabs(g.gravityScale) * std::sqrt(len2(gravity)) * h * kSubsteps;
    if (v2 > most * most) g.v = g.v * (most / std::sqrt(v2));
    if (g.fixedRotation) continue;
    // Turning: a grain on something rolls with its motion along it; the turn
    // then fades by its angular drag.
    if (g.supported && g.radius > 0) {
      const float rolling = (g.support.x * g.v.y - g.support.y * g.v.x) / g.radius;
      g.w = g.w + (rolling - g.w) * 0.5f;
    }
    g.w = g.w * (1.0f / (1.0f + h * g.angularDrag));
    g.angle += g.w * h;
  }
}
}  // namespace cr
