/*
 * Turns recorded draws into steps once, in the constructor, so that run() only issues SDL calls
 * and can be repeated. Quads are reduced from four free corners to a rectangle, an angle and a
 * flip; other records keep their fields nearly as they are. The steps stay in record order,
 * because targets, clips and blend modes affect the draws after them. They hold bare texture
 * pointers, so the textures must outlive the replay.
 */
#include "platform/backends/sdl/DrawReplay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/SdlLibrary.h"

namespace cr {

// The record's rectangle goes into src whatever its role: clip, fill area or copy area. Fields not
// set here stay zero.
DrawReplay::Step DrawReplay::plainStep(const DrawRecord& r) {
  Step s{};
  s.kind = r.kind;
  s.texture = r.texture;
  s.src = r.rect;
  s.color = r.color;
  s.blend = r.blend;
  s.hasRect = r.hasRect;
  return s;
}

DrawReplay::Step DrawReplay::copyStep(const DrawRecord& r) {
  Step s = plainStep(r);
  const SDL_Vertex &ll = r.v[0], &lr = r.v[1], &ur = r.v[2], &ul = r.v[3];
  // Screen axes of the rectangle from its upper-left corner (y grows downwards).
  float ux = ur.position.x - ul.position.x, uy = ur.position.y - ul.position.y;
  float vx = ll.position.x - ul.position.x, vy = ll.position.y - ul.position.y;
  float w = std::hypot(ux, uy), h = std::hypot(vx, vy);
  // SDL turns a copy about the centre of its destination when given no pivot, so dst is the
  // unrotated rectangle around the quad's centre.
  float cx = (ll.position.x + lr.position.x + ur.position.x + ul.position.x) / 4;
  float cy = (ll.position.y + lr.position.y + ur.position.y + ul.position.y) / 4;
  s.dst = {cx - w / 2, cy - h / 2, w, h};
  // The upper edge gives the angle, clockwise because y grows downwards: an edge running straight
  // down (ux 0, uy 10) is 90 degrees.
  s.angle = std::atan2(uy, ux) * 180.0 / std::numbers::pi;
  // An unmirrored quad has a positive cross product, such as 10 * 10; swapping its top and bottom
  // makes vy -10 and the product -100.
  bool mirrored = ux * vy - uy * vx < 0;  // the height axis points up the rotated rectangle

  int tw = 0, th = 0;
  if (r.texture) sdlLib().SDL_QueryTexture(r.texture, nullptr, nullptr, &tw, &th);
  float u0 = std::min(ul.tex_coord.x, ur.tex_coord.x), u1 = std::max(ul.tex_coord.x, ur.tex_coord.x);
  float v0 = std::min(ul.tex_coord.y, ll.tex_coord.y), v1 = std::max(ul.tex_coord.y, ll.tex_coord.y);
  // Both edges are rounded before subtracting: u from 0.25 to 0.5 on a texture 128 wide gives x 32
  // and width 64 - 32 = 32.
  int x0 = static_cast<int>(std::lround(u0 * static_cast<float>(tw)));
  int y0 = static_cast<int>(std::lround(v0 * static_cast<float>(th)));
  s.src = {x0, y0, static_cast<int>(std::lround(u1 * static_cast<float>(tw))) - x0,
           static_cast<int>(std::lround(v1 * static_cast<float>(th))) - y0};
  bool flipH = ul.tex_coord.x > ur.tex_coord.x;
  // Mirroring and an upside-down texture cancel out. A left-right mirrored quad (ux -10, vy 10)
  // gets angle 180 plus a vertical flip, which together make a left-right mirror.
  bool flipV = (ul.tex_coord.y > ll.tex_coord.y) != mirrored;
  s.flip = static_cast<SDL_RendererFlip>((flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0));
  // A plain copy takes one tint, so the lower-left corner's colour stands for the whole quad.
  s.color = ll.color;
  return s;
}

DrawReplay::DrawReplay(const std::vector<DrawRecord>& records) {
  steps_.reserve(records.size());
  for (const DrawRecord& r : records) {
    if (r.kind == DrawRecord::Quad) {
      steps_.push_back(copyStep(r));
      ++copies_;
    } else {
      steps_.push_back(plainStep(r));
      if (r.kind == DrawRecord::Triangle) std::copy(r.v, r.v + 3, steps_.back().tri);
    }
  }
}

size_t DrawReplay::run(SDL_Renderer* target) const {
  size_t copies = 0;
  for (const Step& s : steps_) {
    switch (s.kind) {
      case DrawRecord::Quad:
        // The tint is state kept on the texture, so it is set before each copy; an earlier step
        // may have left another one there.
        sdlLib().SDL_SetTextureColorMod(s.texture, s.color.r, s.color.g, s.color.b);
        sdlLib().SDL_SetTextureAlphaMod(s.texture, s.color.a);
        sdlLib().SDL_RenderCopyExF(target, s.texture, &s.src, &s.dst, s.angle, nullptr, s.flip);
        ++copies;
        break;
      case DrawRecord::Triangle: sdlLib().SDL_RenderGeometry(target, s.texture, s.tri, 3, nullptr, 0); break;
      case DrawRecord::Target: sdlLib().SDL_SetRenderTarget(target, s.texture); break;
      case DrawRecord::Clear:
        sdlLib().SDL_SetRenderDrawColor(target, s.color.r, s.color.g, s.color.b, s.color.a);
        sdlLib().SDL_RenderClear(target);
        break;
      case DrawRecord::Clip: sdlLib().SDL_RenderSetClipRect(target, s.hasRect ? &s.src : nullptr); break;
      case DrawRecord::Fill:
        sdlLib().SDL_SetRenderDrawBlendMode(target, static_cast<SDL_BlendMode>(s.blend));
        sdlLib().SDL_SetRenderDrawColor(target, s.color.r, s.color.g, s.color.b, s.color.a);
        sdlLib().SDL_RenderFillRect(target, &s.src);
        break;
      case DrawRecord::TextureBlend: sdlLib().SDL_SetTextureBlendMode(s.texture, static_cast<SDL_BlendMode>(s.blend)); break;
      case DrawRecord::Copy: sdlLib().SDL_RenderCopy(target, s.texture, &s.src, &s.src); break;
    }
  }
  return copies;
}

}  // namespace cr
