// The drawing interface the frame loop calls (step 9). The SDL2 renderer
// (platform/backends/sdl/SdlRenderer.h) draws the scene's sprites, particles, canvases, the
// immediate-mode GUI and the ad networks' overlay into a game-view image that a
// window shows or a test reads back.
#pragma once
#include "platform/render/Sprite.h"

namespace cr {

class Engine;

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void render(Engine& engine) = 0;
  // The last rendered game view as RGBA rows from the top; false when this
  // renderer cannot read back.
  virtual bool readPixels(Texture& out) {
    (void)out;
    return false;
  }
};

}  // namespace cr
