// The fill a frame would waste, taken out before its draws reach the GPU, with
// not one pixel of the picture changed. A pixel only keeps the last opaque
// colour written to it, and a texel of alpha 0 blended over it leaves it as it
// was; so, walking the frame's draws from the last to the first:
//   - a draw whose every tint is transparent, or whose texels are all clear,
//     is left out;
//   - a draw (or a whole mask run) wholly under opaque draws that come later
//     is left out, and so is the clear when an opaque draw covers the view;
//   - a draw that keeps a large clear margin, or a strip under a later opaque
//     draw that spans it, is clipped (a scissor: the same triangles, fewer
//     pixels, the same colours where it draws); one crossed whole by a later
//     opaque band is drawn twice, clipped to either side of it;
//   - a draw whose texels and tints are all opaque is drawn without blending
//     (what it writes is the same: blending an opaque colour gives that colour).
// Which texels are clear or opaque comes from a texture's alpha, read once in
// blocks when it is uploaded (AlphaCoverage).
#pragma once
#include <SDL2/SDL_render.h>

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/backends/sdl/DrawReplay.h"

namespace cr {

// A rectangle of whole pixels (or texels), [x0, x1) x [y0, y1).
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
  bool contains(const PixelBox& b) const { return b.x0 >= x0 && b.y0 >= y0 && b.x1 <= x1 && b.y1 <= y1; }
  PixelBox meet(const PixelBox& b) const;
  bool operator==(const PixelBox&) const = default;
};

// Which blocks of a texture's texels are wholly clear (alpha 0) and which
// wholly opaque (alpha 255), as summed tables, so a rectangle is asked in a
// few lookups. Block answers are safe: a rectangle is called opaque only when
// every texel is, and its content holds every texel that is not clear.
class AlphaCoverage {
 public:
  static constexpr int kBlock = 8;
  // From RGBA pixels, rows from the top.
  static AlphaCoverage of(const uint8_t* rgba, int width, int height);

  int width() const { return w_; }
  int height() const { return h_; }
  // Whether every texel of `texels` (clamped to the texture) has alpha 255.
  bool opaque(PixelBox texels) const;
  // The smallest block-aligned box in `texels` (clamped) holding every texel
  // that is not clear; empty when all are.
  PixelBox content(PixelBox texels) const;
  // Both answers for `texels`, remembered: a frame asks the same rectangles
  // as the frame before (a sprite's), many times over for a heap of copies.
  struct Answer {
    PixelBox content;
    bool opaque = false;
  };
  const Answer& ask(const PixelBox& texels) const;

 private:
  PixelBox blocksOf(PixelBox texels) const;
  long long count(const std::vector<uint32_t>& table, const PixelBox& blocks) const;
  int w_ = 0, h_ = 0, bw_ = 0, bh_ = 0;
  std::vector<uint32_t> seen_;   // blocks with a texel of alpha > 0
  std::vector<uint32_t> holes_;  // blocks with a texel of alpha < 255
  mutable std::unordered_map<uint64_t, Answer> asked_;
};

// What the cull decided for one record of the frame.
struct CullMark {
  bool skip = false;
  bool unblended = false;  // drawn with SDL_BLENDMODE_NONE
  // Drawn once clipped to each of the first `pieces` boxes (none: drawn as it
  // is); in the record's target, met with the record's own clip when drawn.
  int pieces = 0;
  std::array<PixelBox, 2> scissors{};
};

struct CullInput {
  const std::vector<DrawRecord>* records = nullptr;
  SDL_Texture* view = nullptr;  // the target whose pixels are kept
  int width = 0, height = 0;    // its size
  // The coverage of a texture, or null when unknown (nothing is assumed of it).
  std::function<const AlphaCoverage*(SDL_Texture*)> coverage;
  // A clip, or drawing without blending, splits a batch of draws: done only
  // when it saves (or draws unblended) at least this many pixels.
  long long minSaving = 0;
};

// One mark per record.
std::vector<CullMark> cullFrame(const CullInput& in);

}  // namespace cr
