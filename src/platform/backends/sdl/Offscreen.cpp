/*
 * Makes an SDL renderer on a hidden window and turns RGBA pixels into PNG files. Setup takes the
 * video subsystem, then a window, then a renderer; a step that fails gives back what the earlier
 * ones took, and on success the renderer's closing callback holds that duty. The screenshot
 * functions read a frame into a Texture and pass it to savePng, which encodes in memory before it
 * touches the disk.
 */
#include "platform/backends/sdl/Offscreen.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/backends/sdl/SdlRenderer.h"
#include "platform/core/SdlLibrary.h"

namespace cr {

namespace {
void setError(std::string* error, const std::string& what) {
  if (error) *error = what;
}

// SDL creates renderers by their index in this list, so the name is looked up first; -1 when the
// list has no such driver.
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
  // True once this call holds its own reference on the video subsystem. SDL counts these, so each
  // later quit must match one successful init.
  bool started = false;
  if (!sdlLib().SDL_WasInit(SDL_INIT_VIDEO)) {
    // The hint is read during init, so it must be set before; override priority beats the
    // environment variable.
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
  // A driver that refuses a GL window may still give a plain one, enough for the software
  // renderer.
  if (!win)
    win = sdlLib().SDL_CreateWindow("Chilly Rolls (offscreen)", 0, 0, std::max(1, o.width), std::max(1, o.height),
                                    SDL_WINDOW_HIDDEN);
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
    // An index of -1 must not reach SDL_CreateRenderer, which would take it as leave to pick any
    // driver.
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
  // The lambda copies the handles because these locals are gone when it runs. The renderer goes
  // before its window, and the subsystem last.
  return std::make_unique<SdlRenderer>(renderer, o.log, [renderer, win, started] {
    sdlLib().SDL_DestroyRenderer(renderer);
    sdlLib().SDL_DestroyWindow(win);
    if (started) sdlLib().SDL_QuitSubSystem(SDL_INIT_VIDEO);
  });
}

bool savePng(const Texture& pixels, const std::filesystem::path& file, std::string* error) {
  // A 2 x 3 picture needs 2 * 3 * 4 = 24 bytes; the casts make the product in size_t, so large
  // sizes don't overflow int.
  if (pixels.width <= 0 || pixels.height <= 0 ||
      pixels.rgba.size() < static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 4) {
    setError(error, "no pixels to save");
    return false;
  }
  std::error_code ec;
  // An error here isn't reported on its own: if the folder is missing, the open below fails and
  // gives the reason.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // The surface borrows the pixels without copying them, so they must outlive it.
  SDL_Surface* s = sdlLib().SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(pixels.rgba.data()), pixels.width, pixels.height, 32, pixels.width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!s) {
    setError(error, std::string("surface: ") + sdlLib().SDL_GetError());
    return false;
  }
  // Encoded in memory, then written and synced as one file under a temporary
  // name: a full or read-only disk is an error here, never an empty or cut PNG.
  std::string png;
  SDL_RWops* out = sdlLib().SDL_AllocRW();
  if (!out) {
    sdlLib().SDL_FreeSurface(s);
    setError(error, std::string("could not encode: ") + sdlLib().SDL_GetError());
    return false;
  }
  out->type = SDL_RWOPS_UNKNOWN;
  out->hidden.unknown.data1 = &png;
  out->hidden.unknown.data2 = nullptr;
  out->size = [](SDL_RWops* c) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(c->hidden.unknown.data1)->size());
  };
  out->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
    // Only where the end is: the encoder writes front to back.
    const auto end = static_cast<Sint64>(static_cast<std::string*>(c->hidden.unknown.data1)->size());
    return (whence == RW_SEEK_CUR || whence == RW_SEEK_END) && offset == 0 ? end : -1;
  };
  out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  // SDL 2 expects the number of objects written, not bytes, hence `count`.
  out->write = [](SDL_RWops* c, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(c->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return count;
  };
  out->close = [](SDL_RWops* c) -> int {
    sdlLib().SDL_FreeRW(c);
    return 0;
  };
  // The final 1 hands the stream to SDL_image, which closes it through the callback above, so it
  // isn't freed here.
  const int rc = sdlLib().IMG_SavePNG_RW(s, out, 1);
  sdlLib().SDL_FreeSurface(s);
  if (rc != 0 || png.empty()) {
    setError(error, "could not encode " + file.string() + ": " + sdlLib().SDL_GetError());
    return false;
  }
  const std::string part = file.string() + ".part";
  const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    setError(error, "could not write " + file.string() + ": " + std::strerror(errno));
    return false;
  }
  int failure = 0;
  // A write may take only part: of 10000 bytes, 4096 taken leaves 5904 for the next turn. An
  // interrupted call is tried again.
  for (size_t done = 0; done < png.size() && failure == 0;) {
    const ssize_t n = write(fd, png.data() + done, png.size() - done);
    if (n > 0) done += static_cast<size_t>(n);
    else if (n < 0 && errno != EINTR) failure = errno;
  }
  // Synced before the rename, so the final name doesn't appear ahead of its data. The close runs
  // even after a failure, and the first error is the one kept.
  if (failure == 0 && fsync(fd) != 0) failure = errno;
  if (close(fd) != 0 && failure == 0) failure = errno;
  // The rename replaces an older file in one step; until then that file is untouched.
  if (failure == 0 && rename(part.c_str(), file.c_str()) != 0) failure = errno;
  if (failure != 0) {
    unlink(part.c_str());
    setError(error, "could not write " + file.string() + ": " + std::strerror(failure));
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
