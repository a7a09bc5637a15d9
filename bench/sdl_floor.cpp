// The floor for a start in a window: a bare SDL2 program that opens the same
// window the game opens (480 x 720, resizable, GL, the opengl renderer with
// render targets), clears it, presents one frame and exits. With
// CHILLY_START_TIMES holding the spawn time (CLOCK_MONOTONIC ns) it writes
// "start: first frame presented <ms>" to stderr as the game does.
//   sdl_floor
#include <SDL.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "no video: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480, 720,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = nullptr;
  for (int i = 0; w && i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcmp(info.name, "opengl") == 0)
      r = SDL_CreateRenderer(w, i, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!r) {
    std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  SDL_SetRenderDrawColor(r, 255, 230, 240, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  if (const char* v = std::getenv("CHILLY_START_TIMES")) {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const long long now = static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
    std::fprintf(stderr, "start: first frame presented %.1f\n", static_cast<double>(now - std::atoll(v)) / 1e6);
  }
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
