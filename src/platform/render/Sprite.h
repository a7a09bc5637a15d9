// Sprites and textures. A texture is a block of RGBA pixels (from a PNG in
// content/art, or decoded at run time from the network); the renderer uploads it
// on first draw and keeps the GPU copy keyed by the texture. A sprite is a
// rectangle of a texture with a pivot and a pixels-per-unit scale.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace cr {

struct Texture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows from the top, 4 bytes per pixel
  std::string name;
  uint64_t id = 0;  // unique per texture for the run
};

using TextureRef = std::shared_ptr<const Texture>;

struct Sprite {
  std::string name;
  std::shared_ptr<const Texture> texture;
  int x = 0, y = 0, w = 0, h = 0;    // rectangle in the texture, pixels from the top-left
  Vec2 pivot{0.5f, 0.5f};           // 0..1 of the rectangle, from the lower-left
  float pixelsPerUnit = 100;
  float border[4] = {0, 0, 0, 0};    // left, bottom, right, top in pixels (sliced drawing)
  Vec2 sizeInUnits() const { return {w / pixelsPerUnit, h / pixelsPerUnit}; }
};

using SpriteRef = std::shared_ptr<const Sprite>;

// Makes a run-time sprite covering a whole texture (centre pivot by default).
SpriteRef makeSprite(std::shared_ptr<const Texture> tex, float pixelsPerUnit = 100, Vec2 pivot = {0.5f, 0.5f},
                     std::string name = {});

}  // namespace cr
