// Sprites and textures. A texture is a block of RGBA pixels (from a PNG in
// content/art, or decoded at run time from the network); the renderer uploads it
// on first draw and keeps the GPU copy keyed by the texture. A sprite is a
// rectangle of a texture with a pivot and a pixels-per-unit scale.
//
// Art textures know their size from the file's header at load and decode their
// pixels on first use of pixels() (an upload, a screenshot): runs that draw
// nothing never decode. When drawing is ahead, the decode may already have run
// on a worker (Assets::prepareScene); pixels() then takes that result. Once the
// renderer holds its own copy it lets the decoded pixels go (releasePixels);
// asked again, they are decoded again.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace cr {

struct Texture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows from the top, 4 bytes per pixel (textures made at run time)
  std::string name;
  uint64_t id = 0;  // unique per texture for the run
  // When rgba is empty: makes the pixels (an art file's decoder), called at most once.
  std::function<std::vector<uint8_t>()> decode;

  // The pixels: rgba, or what decode made of them (empty when it failed).
  const std::vector<uint8_t>& pixels() const {
    if (!rgba.empty() || !decode) return rgba;
    if (!decodeTried_) {
      decodeTried_ = true;
      decoded_ = decode();
    }
    return decoded_;
  }
  // Whether the pixels are in memory (always, for a texture made from pixels).
  bool pixelsInMemory() const { return !rgba.empty() || !decoded_.empty(); }
  // Whether decode has run since the pixels were last let go (they are in memory, or it failed).
  bool decodeRan() const { return decodeTried_; }
  // Frees decoded pixels that decode can make again; pixels made at run time stay.
  void releasePixels() const {
    if (!decode || decoded_.empty()) return;
    std::vector<uint8_t>().swap(decoded_);
    decodeTried_ = false;
  }
  // Decoded size in bytes (4 a pixel), whether or not the pixels are in memory now.
  size_t bytes() const { return static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }
  // Set by the renderer while it holds an uploaded copy.
  mutable bool uploaded = false;

 private:
  mutable std::vector<uint8_t> decoded_;
  mutable bool decodeTried_ = false;
};

using TextureRef = std::shared_ptr<const Texture>;

struct Sprite {
  std::string name;
  std::shared_ptr<const Texture> texture;
  int x = 0, y = 0, w = 0, h = 0;  // rectangle in the texture, pixels from the top-left
  Vec2 pivot{0.5f, 0.5f};          // 0..1 of the rectangle, from the lower-left
  float pixelsPerUnit = 100;
  float border[4] = {0, 0, 0, 0};  // left, bottom, right, top in pixels (sliced drawing)
  Vec2 sizeInUnits() const { return {w / pixelsPerUnit, h / pixelsPerUnit}; }
};

using SpriteRef = std::shared_ptr<const Sprite>;

// Makes a run-time sprite covering a whole texture (centre pivot by default).
SpriteRef makeSprite(std::shared_ptr<const Texture> tex, float pixelsPerUnit = 100, Vec2 pivot = {0.5f, 0.5f},
                     std::string name = {});

}  // namespace cr
