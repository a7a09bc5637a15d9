// A frame's SDL work as SdlRenderer issued it (SdlRenderer::recordDraws), and
// the same frame drawn again with one plain SDL call per step: every textured
// quad becomes SDL_SetTextureColorMod / SDL_SetTextureAlphaMod /
// SDL_RenderCopyExF with a source rectangle, destination rectangle, angle and
// flip; targets, clips, fills and mask blends are replayed as they came. The
// render benchmark draws both to compare our cost with the plain calls', and
// tests check that the record holds everything the frame showed.
#pragma once
#include <SDL2/SDL_render.h>

#include <cstddef>
#include <vector>

namespace cr {

struct DrawRecord {
  enum Kind {
    Quad,          // texture, v[0..3]: the rectangle's lower-left, lower-right, upper-right, upper-left corners
    Triangle,      // texture, v[0..2] (radial fills)
    Target,        // texture: the new render target (null: the window)
    Clear,         // color
    Clip,          // rect, or none when !hasRect
    Fill,          // rect, color, blend (the draw blend mode)
    TextureBlend,  // texture's blend mode set to blend
    Copy,          // texture copied from rect to the same rect of the target
  };
  Kind kind = Quad;
  SDL_Texture* texture = nullptr;
  SDL_Vertex v[4]{};
  SDL_Rect rect{};
  bool hasRect = false;
  SDL_Color color{};
  int blend = 0;
};

class DrawReplay {
 public:
  // Works out the plain calls for `records` (texture sizes are queried here,
  // once). A quad under a shearing transform is drawn as the rotated rectangle
  // nearest to it.
  explicit DrawReplay(const std::vector<DrawRecord>& records);

  // Issues the calls on `target`, whose textures the records name; returns how
  // many SDL_RenderCopyExF calls it made.
  size_t run(SDL_Renderer* target) const;

  size_t copies() const { return copies_; }

 private:
  struct Step {
    DrawRecord::Kind kind;
    SDL_Texture* texture;
    SDL_Rect src;
    SDL_FRect dst;
    double angle;
    SDL_RendererFlip flip;
    SDL_Color color;
    int blend;
    bool hasRect;
    SDL_Vertex tri[3];
  };
  static Step plainStep(const DrawRecord& r);
  static Step copyStep(const DrawRecord& r);  // a quad as source, rotated destination and flip
  std::vector<Step> steps_;
  size_t copies_ = 0;
};

}  // namespace cr
