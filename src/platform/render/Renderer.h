// The drawing interface the frame loop calls (step 9). The SDL2 renderer
// (platform/backends/sdl/SdlRenderer.h) draws the scene's sprites, particles,
// canvases and the immediate-mode GUI into a game-view image, and composes it
// with the ad networks' overlay into the device frame (DeviceLayout.h) that a
// window shows and a screenshot keeps.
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
  // The last device frame (the view in its place, the banner's strip, the ads
  // over it all), as RGBA rows from the top; false when this renderer cannot read back.
  virtual bool readFrame(Texture& out) {
    (void)out;
    return false;
  }
};

}  // namespace cr
