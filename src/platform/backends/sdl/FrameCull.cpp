#include "platform/backends/sdl/FrameCull.h"

#include <algorithm>
#include <cmath>

namespace cr {

PixelBox PixelBox::meet(const PixelBox& b) const {
  return {std::max(x0, b.x0), std::max(y0, b.y0), std::min(x1, b.x1), std::min(y1, b.y1)};
}

// --- coverage --------------------------------------------------------------------

AlphaCoverage AlphaCoverage::of(const uint8_t* rgba, int width, int height) {
  AlphaCoverage c;
  c.w_ = std::max(width, 0);
  c.h_ = std::max(height, 0);
  c.bw_ = (c.w_ + kBlock - 1) / kBlock;
  c.bh_ = (c.h_ + kBlock - 1) / kBlock;
  const size_t cells = static_cast<size_t>(c.bw_ + 1) * static_cast<size_t>(c.bh_ + 1);
  c.seen_.assign(cells, 0);
  c.holes_.assign(cells, 0);
  // Per block: 1 = some texel not clear, 2 = some texel not opaque.
  std::vector<uint8_t> flags(static_cast<size_t>(c.bw_) * static_cast<size_t>(c.bh_), 0);
  for (int y = 0; y < c.h_; ++y) {
    const uint8_t* row = rgba + static_cast<size_t>(y) * static_cast<size_t>(c.w_) * 4 + 3;
    uint8_t* blockRow = flags.data() + static_cast<size_t>(y / kBlock) * static_cast<size_t>(c.bw_);
    for (int bx = 0; bx < c.bw_; ++bx) {
      const int end = std::min(c.w_, (bx + 1) * kBlock);
      uint8_t any = 0, all = 255;
      for (int x = bx * kBlock; x < end; ++x) {
        const uint8_t a = row[static_cast<size_t>(x) * 4];
        any |= a;
        all &= a;
      }
      blockRow[bx] |= static_cast<uint8_t>((any ? 1 : 0) | (all != 255 ? 2 : 0));
    }
  }
  // Summed tables: cell (bx + 1, by + 1) counts the blocks up to and including (bx, by).
  const size_t stride = static_cast<size_t>(c.bw_) + 1;
  for (int by = 0; by < c.bh_; ++by)
    for (int bx = 0; bx < c.bw_; ++bx) {
      const uint8_t f = flags[static_cast<size_t>(by) * static_cast<size_t>(c.bw_) + static_cast<size_t>(bx)];
      const size_t at = static_cast<size_t>(by + 1) * stride + static_cast<size_t>(bx + 1);
      const size_t up = at - stride, left = at - 1, diag = up - 1;
      c.seen_[at] = (f & 1) + c.seen_[up] + c.seen_[left] - c.seen_[diag];
      c.holes_[at] = ((f & 2) >> 1) + c.holes_[up] + c.holes_[left] - c.holes_[diag];
    }
  return c;
}

PixelBox AlphaCoverage::blocksOf(PixelBox t) const {
  t = t.meet({0, 0, w_, h_});
  if (t.empty()) return {};
  return {t.x0 / kBlock, t.y0 / kBlock, (t.x1 + kBlock - 1) / kBlock, (t.y1 + kBlock - 1) / kBlock};
}

long long AlphaCoverage::count(const std::vector<uint32_t>& table, const PixelBox& b) const {
  if (b.empty()) return 0;
  const size_t stride = static_cast<size_t>(bw_) + 1;
  auto at = [&](int bx, int by) { return static_cast<long long>(table[static_cast<size_t>(by) * stride + bx]); };
  return at(b.x1, b.y1) - at(b.x0, b.y1) - at(b.x1, b.y0) + at(b.x0, b.y0);
}

bool AlphaCoverage::opaque(PixelBox texels) const {
  const PixelBox b = blocksOf(texels);
  return !b.empty() && count(holes_, b) == 0;
}

PixelBox AlphaCoverage::content(PixelBox texels) const {
  PixelBox b = blocksOf(texels);
  if (count(seen_, b) == 0) return {};
  while (count(seen_, {b.x0, b.y0, b.x0 + 1, b.y1}) == 0) ++b.x0;
  while (count(seen_, {b.x1 - 1, b.y0, b.x1, b.y1}) == 0) --b.x1;
  while (count(seen_, {b.x0, b.y0, b.x1, b.y0 + 1}) == 0) ++b.y0;
  while (count(seen_, {b.x0, b.y1 - 1, b.x1, b.y1}) == 0) --b.y1;
  return PixelBox{b.x0 * kBlock, b.y0 * kBlock, b.x1 * kBlock, b.y1 * kBlock}.meet(texels);
}

const AlphaCoverage::Answer& AlphaCoverage::ask(const PixelBox& t) const {
  auto bits = [](int v) { return static_cast<uint64_t>(static_cast<uint16_t>(v)); };
  const uint64_t key = bits(t.x0) | bits(t.y0) << 16 | bits(t.x1) << 32 | bits(t.y1) << 48;
  if (auto it = asked_.find(key); it != asked_.end()) return it->second;
  if (asked_.size() >= 4096) asked_.clear();  // rectangles of animations and fills come and go
  return asked_[key] = {content(t), opaque(t)};
}

// --- the cull ----------------------------------------------------------------------

namespace {

constexpr float kEdge = 1e-3f;

// Where one record draws, as the cull sees it.
struct Footprint {
  PixelBox box;        // every pixel it may change
  PixelBox shaded;     // every pixel its triangles cover
  PixelBox opaque;     // pixels it surely paints with an opaque colour (empty: none)
  bool clear = false;  // it changes no pixel
  bool whole = false;  // every pixel it changes gets an opaque colour
};

// The state of the frame at one record, from a walk from the first.
struct At {
  SDL_Texture* target = nullptr;
  PixelBox clip;          // the target's bounds met with its clip
  size_t blockStart = 0;  // for the copy that lays a mask run over the view: the run's first record
  bool normal = true;     // a geometry record whose texture blends normally
  bool inBlock = false;   // inside a mask run (drawn into another target)
  bool endsBlock = false;
};
using Walk = std::vector<At>;

Walk walk(const CullInput& in) {
  const std::vector<DrawRecord>& rs = *in.records;
  Walk w(rs.size());
  SDL_Texture* target = nullptr;
  PixelBox bounds{}, clip{};
  std::vector<SDL_Texture*> unusual;  // textures set to a blend other than the normal one
  size_t openBlock = rs.size();
  bool backOnView = false;
  for (size_t i = 0; i < rs.size(); ++i) {
    const DrawRecord& r = rs[i];
    At& at = w[i];
    if (r.kind == DrawRecord::Target) {
      if (r.texture == in.view) {
        bounds = {0, 0, in.width, in.height};
        backOnView = openBlock < rs.size();
      } else if (target == in.view && r.texture) {
        // A mask run's layer: nothing in it is culled, only the run as a whole.
        bounds = {};
        openBlock = i;
      } else {
        bounds = {};
      }
      target = r.texture;
      clip = bounds;
    } else if (r.kind == DrawRecord::Clip) {
      clip = r.hasRect ? bounds.meet({r.rect.x, r.rect.y, r.rect.x + r.rect.w, r.rect.y + r.rect.h}) : bounds;
    } else if (r.kind == DrawRecord::TextureBlend) {
      std::erase(unusual, r.texture);
      if (r.blend != SDL_BLENDMODE_BLEND) unusual.push_back(r.texture);
    } else if (r.kind == DrawRecord::Quad || r.kind == DrawRecord::Triangle) {
      at.normal = unusual.empty() || std::find(unusual.begin(), unusual.end(), r.texture) == unusual.end();
    }
    at.target = target;
    at.clip = clip;
    at.inBlock = openBlock < rs.size();
    if (backOnView && r.kind == DrawRecord::Copy) {
      at.blockStart = openBlock;
      at.endsBlock = true;
      at.inBlock = false;
      openBlock = rs.size();
      backOnView = false;
    }
  }
  return w;
}

PixelBox outward(float minX, float minY, float maxX, float maxY) {
  return {static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)), static_cast<int>(std::ceil(maxX)),
          static_cast<int>(std::ceil(maxY))};
}

// The pixels whose centres lie inside [minX, maxX) x [minY, maxY), a little in
// from the edges: the ones a rectangle drawn there surely shades.
PixelBox centresInside(float minX, float minY, float maxX, float maxY) {
  return {static_cast<int>(std::ceil(minX - 0.5f + kEdge)), static_cast<int>(std::ceil(minY - 0.5f + kEdge)),
          static_cast<int>(std::ceil(maxX - 0.5f - kEdge)), static_cast<int>(std::ceil(maxY - 0.5f - kEdge))};
}

bool axisAligned(const DrawRecord& r) {
  const SDL_Vertex &ll = r.v[0], &lr = r.v[1], &ur = r.v[2], &ul = r.v[3];
  return ll.position.y == lr.position.y && ur.position.y == ul.position.y && ll.position.x == ul.position.x &&
         lr.position.x == ur.position.x && ll.position.x != lr.position.x && ll.position.y != ul.position.y &&
         ll.tex_coord.x == ul.tex_coord.x && lr.tex_coord.x == ur.tex_coord.x && ll.tex_coord.y == lr.tex_coord.y &&
         ul.tex_coord.y == ur.tex_coord.y && ll.tex_coord.x != lr.tex_coord.x && ll.tex_coord.y != ul.tex_coord.y;
}

// The pixels a block of texels can reach in an axis-aligned quad: a texel is
// sampled by pixel centres up to half a texel beyond it (linear filtering); a
// texel more and a pixel more on every side keep rounding out of it.
PixelBox pixelsOfTexels(const DrawRecord& r, const PixelBox& t, int tw, int th) {
  const SDL_Vertex &ll = r.v[0], &lr = r.v[1], &ul = r.v[3];
  auto px = [&](float s) {
    return ll.position.x + (s / static_cast<float>(tw) - ll.tex_coord.x) * (lr.position.x - ll.position.x) /
                               (lr.tex_coord.x - ll.tex_coord.x);
  };
  auto py = [&](float s) {
    return ll.position.y + (s / static_cast<float>(th) - ll.tex_coord.y) * (ul.position.y - ll.position.y) /
                               (ul.tex_coord.y - ll.tex_coord.y);
  };
  const float ax = px(static_cast<float>(t.x0 - 1)), bx = px(static_cast<float>(t.x1 + 1));
  const float ay = py(static_cast<float>(t.y0 - 1)), by = py(static_cast<float>(t.y1 + 1));
  PixelBox p = outward(std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by));
  return {p.x0 - 1, p.y0 - 1, p.x1 + 1, p.y1 + 1};
}

Footprint geometry(const CullInput& in, const DrawRecord& r, bool normal) {
  Footprint f;
  const int n = r.kind == DrawRecord::Quad ? 4 : 3;
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f, minU = 1e30f, minV = 1e30f, maxU = -1e30f, maxV = -1e30f;
  bool allClear = true, allOpaque = true;
  for (int i = 0; i < n; ++i) {
    const SDL_Vertex& v = r.v[i];
    minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
    minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
    minU = std::min(minU, v.tex_coord.x), maxU = std::max(maxU, v.tex_coord.x);
    minV = std::min(minV, v.tex_coord.y), maxV = std::max(maxV, v.tex_coord.y);
    allClear = allClear && v.color.a == 0;
    allOpaque = allOpaque && v.color.a == 255;
  }
  f.box = f.shaded = outward(minX, minY, maxX, maxY);
  if (!normal) return f;
  if (allClear) {
    f.clear = true;
    return f;
  }
  const AlphaCoverage* cov = in.coverage ? in.coverage(r.texture) : nullptr;
  if (!cov || cov->width() <= 0 || cov->height() <= 0) return f;
  const float tw = static_cast<float>(cov->width()), th = static_cast<float>(cov->height());
  const PixelBox texels{static_cast<int>(std::floor(minU * tw)) - 1, static_cast<int>(std::floor(minV * th)) - 1,
                        static_cast<int>(std::ceil(maxU * tw)) + 1, static_cast<int>(std::ceil(maxV * th)) + 1};
  const AlphaCoverage::Answer& known = cov->ask(texels);
  const PixelBox content = known.content;
  if (content.empty()) {
    f.clear = true;
    return f;
  }
  if (n != 4 || !axisAligned(r)) return f;
  f.box = f.box.meet(pixelsOfTexels(r, content, cov->width(), cov->height()));
  if (allOpaque && known.opaque) {
    f.opaque = centresInside(minX, minY, maxX, maxY);
    f.whole = true;
  }
  return f;
}

Footprint footprint(const CullInput& in, const Walk& w, size_t i) {
  const DrawRecord& r = (*in.records)[i];
  Footprint f;
  switch (r.kind) {
    case DrawRecord::Quad:
    case DrawRecord::Triangle: f = geometry(in, r, w[i].normal); break;
    case DrawRecord::Clear:
      f.box = w[i].clip;
      if (r.color.a == 255) f.opaque = f.box;
      break;
    case DrawRecord::Fill:
      f.box = {r.rect.x, r.rect.y, r.rect.x + r.rect.w, r.rect.y + r.rect.h};
      if (r.blend == SDL_BLENDMODE_NONE || (r.blend == SDL_BLENDMODE_BLEND && r.color.a == 255)) f.opaque = f.box;
      f.clear = r.blend == SDL_BLENDMODE_BLEND && r.color.a == 0;
      break;
    case DrawRecord::Copy: f.box = {r.rect.x, r.rect.y, r.rect.x + r.rect.w, r.rect.y + r.rect.h}; break;
    default: return f;
  }
  f.box = f.box.meet(w[i].clip);
  f.shaded = f.shaded.empty() ? f.box : f.shaded.meet(w[i].clip);
  f.opaque = f.opaque.meet(w[i].clip);
  return f;
}

// Opaque rectangles of what is drawn later; the largest few are kept.
class Occluders {
 public:
  bool hides(const PixelBox& b) const {
    return std::any_of(boxes_.begin(), boxes_.end(), [&](const PixelBox& o) { return o.contains(b); });
  }
  // `b` less the strips of it that one occluder spans whole.
  PixelBox trim(PixelBox b) const {
    for (int pass = 0; pass < 2; ++pass)
      for (const PixelBox& o : boxes_) {
        if (o.x0 <= b.x0 && o.x1 >= b.x1) {
          if (o.y0 <= b.y0 && o.y1 > b.y0) b.y0 = o.y1;
          if (o.y1 >= b.y1 && o.y0 < b.y1) b.y1 = o.y0;
        }
        if (o.y0 <= b.y0 && o.y1 >= b.y1) {
          if (o.x0 <= b.x0 && o.x1 > b.x0) b.x0 = o.x1;
          if (o.x1 >= b.x1 && o.x0 < b.x1) b.x1 = o.x0;
        }
      }
    return b;
  }
  // Splits `b` in two around an occluder that crosses it whole through its
  // middle (a counter across a backdrop); false when none does.
  bool split(const PixelBox& b, PixelBox& first, PixelBox& second) const {
    long long best = 0;
    for (const PixelBox& o : boxes_) {
      const PixelBox m = o.meet(b);
      if (m.area() <= best) continue;
      if (o.x0 <= b.x0 && o.x1 >= b.x1 && o.y0 > b.y0 && o.y1 < b.y1) {
        first = {b.x0, b.y0, b.x1, o.y0}, second = {b.x0, o.y1, b.x1, b.y1};
        best = m.area();
      } else if (o.y0 <= b.y0 && o.y1 >= b.y1 && o.x0 > b.x0 && o.x1 < b.x1) {
        first = {b.x0, b.y0, o.x0, b.y1}, second = {o.x1, b.y0, b.x1, b.y1};
        best = m.area();
      }
    }
    if (best == 0) return false;
    first = trim(first), second = trim(second);
    return true;
  }
  void add(const PixelBox& b) {
    if (b.empty() || hides(b)) return;
    boxes_.push_back(b);
    std::sort(boxes_.begin(), boxes_.end(), [](const PixelBox& a, const PixelBox& c) { return a.area() > c.area(); });
    if (boxes_.size() > kKept) boxes_.pop_back();
  }

 private:
  static constexpr size_t kKept = 8;
  std::vector<PixelBox> boxes_;
};

// The clips of a draw that show `seen` of it (or less, where later opaque
// draws cross it), when they save enough pixels to pay for the split batch.
void clip(CullMark& m, const Footprint& f, const PixelBox& seen, const Occluders& later, long long minSaving) {
  const long long pays = std::max(minSaving, 1LL);
  PixelBox a, b;
  if (later.split(seen, a, b)) {
    const bool showA = !a.empty() && !later.hides(a), showB = !b.empty() && !later.hides(b);
    const long long kept = (showA ? a.area() : 0) + (showB ? b.area() : 0);
    if (f.shaded.area() - kept >= pays) {
      if (showA) m.scissors[static_cast<size_t>(m.pieces++)] = a;
      if (showB) m.scissors[static_cast<size_t>(m.pieces++)] = b;
      return;
    }
  }
  if (f.shaded.area() - seen.area() >= pays) m.scissors[static_cast<size_t>(m.pieces++)] = seen;
}

void skipRange(std::vector<CullMark>& marks, size_t from, size_t to) {
  for (size_t k = from; k <= to && k < marks.size(); ++k) marks[k].skip = true;
}

}  // namespace

std::vector<CullMark> cullFrame(const CullInput& in) {
  const std::vector<DrawRecord>& rs = *in.records;
  std::vector<CullMark> marks(rs.size());
  const Walk w = walk(in);
  Occluders later;
  for (size_t i = rs.size(); i-- > 0;) {
    if (w[i].target != in.view || w[i].inBlock) continue;
    const DrawRecord& r = rs[i];
    const bool block = w[i].endsBlock;
    Footprint f = footprint(in, w, i);
    if (r.kind != DrawRecord::Quad && r.kind != DrawRecord::Triangle && r.kind != DrawRecord::Clear &&
        r.kind != DrawRecord::Fill && r.kind != DrawRecord::Copy)
      continue;
    const PixelBox seen = later.trim(f.box);
    if (f.clear || seen.empty() || later.hides(seen)) {
      if (block) skipRange(marks, w[i].blockStart, i);
      else marks[i].skip = true;
      continue;
    }
    const bool geometry = r.kind == DrawRecord::Quad || r.kind == DrawRecord::Triangle;
    CullMark& m = marks[i];
    if (geometry) clip(m, f, seen, later, in.minSaving);
    // Blending off splits a batch too: worth it for a large layer only.
    m.unblended = geometry && f.whole && seen.area() >= in.minSaving;
    if (m.pieces == 0) later.add(f.opaque.meet(seen));
    for (int k = 0; k < m.pieces; ++k) later.add(f.opaque.meet(m.scissors[static_cast<size_t>(k)]));
  }
  return marks;
}

}  // namespace cr
