// The floor of the web page's figures: an empty SDL2 program built with the game's
// emscripten, SDL2 and flags (web/web.cmake). It opens the canvas with the renderer the
// game uses, and on the browser's first frame clears it, presents, and tells the page
// the moment (Module.firstFrameMs, from the navigation's start); later frames clear and
// present again, as a page that keeps drawing would.
#include <SDL2/SDL.h>
#include <emscripten.h>

#include <cstdio>

namespace {

SDL_Renderer* gRenderer = nullptr;
bool gToldPage = false;

void frame() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  SDL_SetRenderDrawColor(gRenderer, 255, 230, 240, 255);
  SDL_RenderClear(gRenderer);
  SDL_RenderPresent(gRenderer);
  if (!gToldPage) {
    gToldPage = true;
    EM_ASM({
      Module.firstFrameMs = performance.now();
      if (Module.onFirstFrame) Module.onFirstFrame();
    });
  }
}

}  // namespace

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "floor: no video: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 480, 720,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  gRenderer = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
  if (!gRenderer) {
    std::fprintf(stderr, "floor: no renderer: %s\n", SDL_GetError());
    return 1;
  }
  emscripten_set_main_loop(frame, 0, 0);
  return 0;
}
