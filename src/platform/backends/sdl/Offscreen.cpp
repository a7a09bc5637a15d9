/*
 * Builds a renderer on a hidden window and writes finished frames to PNG files. Creation goes from
 * video subsystem to window to SDL renderer, and each failure undoes the steps before it and
 * reports a reason. On success, the cleanup function handed to SdlRenderer takes over the three
 * resources. The screenshot functions narrow down from engine to renderer to pixels, ending in
 * savePng().
 */
#include "platform/backends/sdl/Offscreen.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

#include "platform/core/Engine.h"
#include "platform/backends/sdl/SdlRenderer.h"
#include "platform/core/SdlLibrary.h"

namespace cr {

namespace {
void setError(std::string* error, const std::string& what) {
  if (error) *error = what;
}

// Driver indices depend on how SDL was built, so the driver is looked up by name; -1 means this
// SDL does not have it.
int renderDriverIndex(const char* name) {
  for (int i = 0; i < sdlLib().SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    if (sdlLib().SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::strcmp(info.name, name) == 0) return i;
  }
  return -1;
}
}  // namespace

std::unique_ptr<Renderer> makeOffscreenRenderer(const OffscreenOptions& o, std::string* error) {
  std::string why;
  if (!sdlApi(&why)) {
    setError(error, "offscreen video driver: " + why);
    return nullptr;
  }
  // Records whether this call holds a reference on the video subsystem, so that cleanup gives back
  // exactly that one and leaves other users' video running.
  bool started = false;
  if (!sdlLib().SDL_WasInit(SDL_INIT_VIDEO)) {
    // Override priority makes the hint win over a driver named in the environment.
    sdlLib().SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    started = sdlLib().SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    sdlLib().SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // a later window picks its own driver
    if (!started) {
      setError(error, std::string("offscreen video driver: ") + sdlLib().SDL_GetError());
      return nullptr;
    }
  } else if (sdlLib().SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    started = true;  // one more reference on the running driver
  }
  SDL_Window* win = sdlLib().SDL_CreateWindow("Chilly Rolls (offscreen)", 0, 0, std::max(1, o.width), std::max(1, o.height),
                                     SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  // Without OpenGL support a plain hidden window may still open, which is enough for the software
  // renderer.
  if (!win) win = sdlLib().SDL_CreateWindow("Chilly Rolls (offscreen)", 0, 0, std::max(1, o.width), std::max(1, o.height), SDL_WINDOW_HIDDEN);
  if (!win) {
    setError(error, std::string("offscreen window: ") + sdlLib().SDL_GetError());
    if (started) sdlLib().SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_Renderer* renderer = nullptr;
  std::string tried;
  for (const char* name : {"opengl", "opengles2", "software"}) {
    if (std::strcmp(name, "software") == 0 && !o.allowSoftware) break;
    int idx = renderDriverIndex(name);
    // A driver SDL lacks is passed over silently; `tried` lists only those that were there but
    // failed to start.
    if (idx < 0) continue;
    renderer = sdlLib().SDL_CreateRenderer(win, idx, SDL_RENDERER_TARGETTEXTURE);
    if (renderer) break;
    tried += std::string(tried.empty() ? "" : "; ") + name + ": " + sdlLib().SDL_GetError();
  }
  if (!renderer) {
    setError(error, "no GL renderer on the offscreen window" + (tried.empty() ? std::string() : " (" + tried + ")"));
    sdlLib().SDL_DestroyWindow(win);
    if (started) sdlLib().SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // The order matters: the renderer draws on the window, and the window needs the video subsystem,
  // so they go in reverse order of creation.
  return std::make_unique<SdlRenderer>(renderer, o.log, [renderer, win, started] {
    sdlLib().SDL_DestroyRenderer(renderer);
    sdlLib().SDL_DestroyWindow(win);
    if (started) sdlLib().SDL_QuitSubSystem(SDL_INIT_VIDEO);
  });
}

bool savePng(const Texture& pixels, const std::filesystem::path& file, std::string* error) {
  // Checked because SDL gets a bare pointer and trusts the dimensions: 2 by 2 pixels need 16
  // bytes. The product is taken in size_t to keep large sizes from overflowing int.
  if (pixels.width <= 0 || pixels.height <= 0 ||
      pixels.rgba.size() < static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 4) {
    setError(error, "no pixels to save");
    return false;
  }
  // A folder that cannot be made is not reported here; it shows up as the failed write below.
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // The surface borrows the pixels rather than copying them, so they must outlive it. ABGR8888
  // names the packed value, which on a little-endian machine lies in memory as R, G, B, A.
  SDL_Surface* s = sdlLib().SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.rgba.data()), pixels.width,
                                                      pixels.height, 32, pixels.width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!s) {
    setError(error, std::string("surface: ") + sdlLib().SDL_GetError());
    return false;
  }
  int rc = sdlLib().IMG_SavePNG(s, file.string().c_str());
  sdlLib().SDL_FreeSurface(s);
  if (rc != 0) {
    setError(error, "could not write " + file.string() + ": " + sdlLib().SDL_GetError());
    return false;
  }
  return true;
}

bool saveScreenshot(Renderer& r, const std::filesystem::path& file, std::string* error) {
  Texture px;
  if (!r.readFrame(px)) {
    setError(error, "the renderer has no frame to read back");
    return false;
  }
  return savePng(px, file, error);
}

bool saveScreenshot(Engine& e, const std::filesystem::path& file, std::string* error) {
  if (!e.renderer()) {
    setError(error, "no renderer is attached");
    return false;
  }
  return saveScreenshot(*e.renderer(), file, error);
}

}  // namespace cr
