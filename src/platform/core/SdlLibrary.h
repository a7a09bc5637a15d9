// SDL2 and its image, mixer and font libraries, opened at run time rather than
// linked. Linked, they and the ~80 libraries they pull in (X11, Wayland,
// PulseAudio, the sound codecs and FluidSynth, FreeType, HarfBuzz...) were
// loaded and bound before main() in every process, ~17 ms here, though a
// headless run without pictures calls none of them. The first use opens all
// four (once per process, from any thread; a second caller waits for the
// first) and they stay loaded. The web build links them, and the table holds
// their addresses.
//
// Code that uses SDL calls through the table: `sdlLib().SDL_RenderClear(r)`. The
// places where SDL work begins (a window, an offscreen renderer, the sound
// device, a picture decoded) ask sdlApi() first and fail as they would without
// the library; code reached only after one of them succeeded uses sdlLib().
#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>

#include <mutex>
#include <string>

struct SDL_SysWMinfo;  // SDL_syswm.h

// Every SDL, SDL_image, SDL_mixer and SDL_ttf function the game calls.
// clang-format off
#define CR_SDL_FUNCTIONS(X)                                                                                  \
  X(SDL_AllocRW) X(SDL_ComposeCustomBlendMode) X(SDL_ConvertPixels) X(SDL_ConvertSurfaceFormat)                             \
  X(SDL_CreateRGBSurfaceWithFormatFrom) X(SDL_CreateRenderer) X(SDL_CreateTexture)                           \
  X(SDL_CreateTextureFromSurface) X(SDL_CreateThread) X(SDL_CreateWindow) X(SDL_Delay) X(SDL_DestroyRenderer)                    \
  X(SDL_DestroyTexture) X(SDL_DestroyWindow) X(SDL_EventState) X(SDL_FreeRW) X(SDL_FreeSurface)                            \
  X(SDL_GL_GetCurrentContext) X(SDL_GL_MakeCurrent) X(SDL_GetCurrentVideoDriver) X(SDL_GetError) X(SDL_GetNumRenderDrivers) X(SDL_GetPerformanceCounter)       \
  X(SDL_GetPerformanceFrequency) X(SDL_GetRenderDriverInfo) X(SDL_GetRendererInfo)                           \
  X(SDL_GetRendererOutputSize) X(SDL_GetWindowSize) X(SDL_HasColorKey) X(SDL_InitSubSystem)                  \
  X(SDL_LockSurface) X(SDL_PollEvent) X(SDL_QueryTexture) X(SDL_QuitSubSystem) X(SDL_RWFromConstMem)         \
  X(SDL_RWclose) X(SDL_RenderClear) X(SDL_RenderCopy) X(SDL_RenderCopyExF) X(SDL_RenderFillRect)             \
  X(SDL_RenderGeometry) X(SDL_RenderPresent) X(SDL_RenderReadPixels) X(SDL_RenderSetClipRect)                \
  X(SDL_ResetHint) X(SDL_SetError) X(SDL_SetHint) X(SDL_SetHintWithPriority) X(SDL_SetRenderDrawBlendMode)   \
  X(SDL_SetRenderDrawColor) X(SDL_SetRenderTarget) X(SDL_SetTextureAlphaMod) X(SDL_SetTextureBlendMode)      \
  X(SDL_SetTextureColorMod) X(SDL_SetTextureScaleMode) X(SDL_SetWindowMinimumSize) X(SDL_ShowWindow) X(SDL_UnlockSurface)      \
  X(SDL_UpdateTexture) X(SDL_WaitEventTimeout) X(SDL_WaitThread) X(SDL_WasInit)                                                \
  X(IMG_Init) X(IMG_LoadJPG_RW) X(IMG_LoadPNG_RW) X(IMG_SavePNG_RW) X(IMG_isJPG) X(IMG_isPNG)                   \
  X(Mix_AllocateChannels) X(Mix_ChannelFinished) X(Mix_CloseAudio) X(Mix_FreeChunk) X(Mix_FreeMusic)         \
  X(Mix_HaltChannel) X(Mix_HaltMusic) X(Mix_HookMusicFinished) X(Mix_Init) X(Mix_LoadMUS_RW)                 \
  X(Mix_LoadWAV_RW) X(Mix_OpenAudio) X(Mix_Pause) X(Mix_PauseMusic) X(Mix_PlayChannel) X(Mix_PlayMusic)      \
  X(Mix_Playing) X(Mix_PlayingMusic) X(Mix_Quit) X(Mix_Resume) X(Mix_ResumeMusic) X(Mix_Volume)              \
  X(Mix_VolumeMusic)                                                                                         \
  X(TTF_CloseFont) X(TTF_FontLineSkip) X(TTF_GlyphIsProvided32) X(TTF_Init) X(TTF_OpenFont) X(TTF_Quit) X(TTF_RenderUTF8_Blended)     \
  X(TTF_SizeUTF8)
// clang-format on

namespace cr {

// Each member has the name and type of the library function it points to.
struct SdlApi {
#define CR_SDL_POINTER(name) decltype(&::name) name = nullptr;
  CR_SDL_FUNCTIONS(CR_SDL_POINTER)
#undef CR_SDL_POINTER
  // Declared in SDL_syswm.h, which brings the windowing system's headers with it.
  SDL_bool (*SDL_GetWindowWMInfo)(SDL_Window* window, ::SDL_SysWMinfo* info) = nullptr;
};

// The functions, the libraries opened at the first call; nullptr when they
// cannot be opened, with the reason in `error`.
const SdlApi* sdlApi(std::string* error = nullptr);
// The table, for code reached only after sdlApi() succeeded; asked before
// that, it is a programming error and the process ends with the reason.
const SdlApi& sdlLib();

// Fills `api` as the platform reaches the libraries: opened at run time on the
// desktop, linked into the page's build. False, with the reason in `error`,
// when they cannot be had. Defined by the platform's backend set (its
// <Set>Platform.cpp, built into the engine); sdlApi() calls it once.
bool openSdlLibraries(SdlApi& api, std::string& error);

// SDL's subsystem start and stop (SDL_InitSubSystem, SDL_QuitSubSystem) and
// its hints are not safe from two threads at once. The window may open on a
// thread of its own while the sound device opens on the main thread: both hold
// this lock around those calls.
std::mutex& sdlSetupLock();

}  // namespace cr
