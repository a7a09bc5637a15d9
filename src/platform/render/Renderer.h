// The drawing interface the frame loop calls (step 9). The SDL2 renderer draws
// the scene's sprites, canvases and the immediate-mode GUI into a window or an
// offscreen target.
#pragma once

namespace cr {

class Engine;

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void render(Engine& engine) = 0;
};

}  // namespace cr
