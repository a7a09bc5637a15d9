// The SDL2 renderer (GL backend). Each frame it draws into its own game-view
// texture, the size of the engine's screen:
//   1. the main camera's background colour;
//   2. sprites, particle systems and canvases in draw order (DrawOrder.h);
//      each run of consecutive sprites that interact with masks is drawn into a
//      transparent layer, the active masks are cut out of it (or kept only) with
//      a custom blend, and the layer is laid over the view;
//   3. the immediate-mode GUI draws (tint, depth order), above every canvas.
// The device frame, the device's size (DeviceLayout.h), is composed from it when
// it is shown (present(): onto the window) or read back (readFrame(): onto a
// texture, for screenshots): black, the view copied into its place, and the ad
// networks' overlay as it was at render() (the banner in its strip, full-screen
// cards over the whole device) last. Tests of what the game drew read the view
// (readPixels()). Textures are uploaded on first use and kept by texture until
// it dies (art then lets its decoded pixels go); after a render-device reset
// they are dropped and uploaded again as they are drawn. Art decoded ahead for
// a coming scene (Assets::readyToUpload) is uploaded a slice of about 3 ms a
// frame before anything draws it.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/render/DeviceLayout.h"
#include "platform/render/DrawOrder.h"
#include "platform/backends/sdl/FontLibrary.h"
#include "platform/render/Renderer.h"
#include "platform/backends/sdl/DrawReplay.h"
#include "platform/backends/sdl/FrameCull.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace cr {

class Log;
class SpriteRenderer;
class ParticleSystem;
class SpriteMask;
class Image;
class RawImage;
class Text;
struct ViewFrame;

class SdlRenderer : public Renderer {
 public:
  // Draws with `sdl` (not owned unless `onClose` releases it: it runs after this
  // renderer has freed its textures).
  explicit SdlRenderer(SDL_Renderer* sdl, Log* log = nullptr, std::function<void()> onClose = {});
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void render(Engine& engine) override;
  bool readPixels(Texture& out) override;
  bool readFrame(Texture& out) override;
  // Shows the last device frame in the window (the device is the window's
  // drawable) and presents.
  void present();
  // The GPU copies are gone (SDL_RENDER_TARGETS_RESET / SDL_RENDER_DEVICE_RESET).
  void deviceReset();

  SDL_Renderer* sdl() const { return sdl_; }
  size_t cachedTextureCount() const { return textures_.size(); }
  long long uploads() const { return uploads_; }
  // Geometry calls (texture switches and splits by state) the last frame made.
  size_t batches() const { return batches_; }
  const std::string& backendName() const { return backend_; }
  // While set, every frame appends the SDL work it issues to `out`, in order
  // (DrawReplay.h); null stops recording.
  void recordDraws(std::vector<DrawRecord>* out) { record_ = out; }
  // Whether draws that would change no pixel are left out (FrameCull.h); on
  // unless turned off (tests and benchmarks compare the two).
  void setCulling(bool on) { cull_ = on; }

 private:
  struct Cached {
    SDL_Texture* tex = nullptr;
    std::weak_ptr<const Texture> source;
    const Texture* raw = nullptr;
  };
  struct TextTexture {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    long long lastUsed = 0;
  };

  bool ensureTargets(int w, int h);
  bool ensureFrame(int w, int h);
  void composeFrame(SDL_Texture* target);
  bool readBack(SDL_Texture* tex, int w, int h, Texture& out, const char* what);
  void releaseAll();
  SDL_Texture* gpu(const std::shared_ptr<const Texture>& t);
  void uploadAhead(Engine& e);
  static constexpr long kUploadAheadMicros = 3000;  // a frame's uploads of art decoded ahead, at most about
  SDL_Texture* white();
  SDL_Texture* dot();
  void sweep();
  void sweepTextures();  // the GPU copies of textures that died

  // A frame is drawn into a list of steps first (cmds_), then issued: the
  // quads and triangles, with their tints as vertex colours, and the targets,
  // clips, fills and blends of the mask runs between them.
  void quad(SDL_Texture* tex, const Affine& m, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
            float v1, Color c);
  void triangle(SDL_Texture* tex, const Affine& m, const float* xy, const float* uv, Color c);
  struct ClipState {
    bool on = false;
    SDL_Rect rect{};
  };
  struct Issue {
    SDL_Texture* tex = nullptr;  // the batch's
    bool unblended = false;
    ClipState clip, sdlClip;  // what the steps asked for, what SDL has
  };
  void issue(bool cull);
  void issueGeometry(Issue& st, const DrawRecord& r, const CullMark& mark);
  void setClip(Issue& st, const ClipState& want);
  void flushBatch(Issue& st);
  void note(const DrawRecord& r);  // only called while recording

  void drawItem(Engine& e, const DrawItem& item, const Affine& worldToPx);
  void drawSprite(const SpriteRenderer& sr, const Affine& worldToPx);
  void drawParticles(const ParticleSystem& ps, const Affine& worldToPx);
  void drawMaskRun(Engine& e, const std::vector<const DrawItem*>& run, const std::vector<SpriteMask*>& masks,
                   bool keepInside, const Affine& worldToPx);
  void drawMaskShapes(const std::vector<SpriteMask*>& masks, const Affine& worldToPx, int blend);
  void drawImage(const Image& img, const Affine& m);
  void drawRawImage(const RawImage& img, const Affine& m);
  void drawText(const Text& t, const Affine& m);
  // A string in pixel space: lines laid out in the box (top-left origin), centred.
  void drawLabel(const std::string& text, float px, float x, float y, float w, float h, Color c, bool bold);
  void drawTextLines(const std::string& text, bool bold, int px, float unitsPerPx, Rect box, int hAlign, int vAlign,
                     bool wrap, const Affine& m, Color c);
  TextTexture* lineTexture(bool bold, int px, int face, const std::string& line);
  void drawGui(Engine& e);
  void drawAdOverlay();

  SDL_Renderer* sdl_;
  Log* log_;
  std::function<void()> onClose_;
  std::string backend_;
  SDL_Texture* view_ = nullptr;
  SDL_Texture* layer_ = nullptr;
  SDL_Texture* coverage_ = nullptr;
  SDL_Texture* deviceFrame_ = nullptr;  // the device frame, made when it is read back
  int viewW_ = 0, viewH_ = 0;
  int deviceW_ = 0, deviceH_ = 0;
  bool rendered_ = false;
  DeviceLayout frameLayout_;                  // the device as the last view was drawn
  std::array<adsdk::AdOverlay, 2> frameAds_;  // and the ads over it then
  int eraseBlend_ = 0, multiplyBlend_ = 0, premultipliedBlend_ = 0;
  std::map<uint64_t, Cached> textures_;
  std::shared_ptr<Texture> white_, dot_;
  std::map<std::tuple<bool, int, std::string>, TextTexture> texts_;
  FontLibrary fonts_;
  std::vector<SDL_Vertex> verts_;
  std::vector<DrawRecord> cmds_;                           // the frame's steps, issued at its end
  std::unordered_map<SDL_Texture*, AlphaCoverage> alpha_;  // by uploaded texture
  bool cull_ = true;
  long long frame_ = 0, uploads_ = 0;
  size_t batches_ = 0, batchesThisFrame_ = 0;
  long long sweptAtLoad_ = 0;      // the engine's scene load count at the last sweep
  long long sweptAtEviction_ = 0;  // the art cache's evictions at the last sweep
  Engine* engine_ = nullptr;       // while render() runs
  bool warnedTarget_ = false;
  std::vector<DrawRecord>* record_ = nullptr;
  DrawList list_;                     // this frame's, kept for its storage
  std::vector<const DrawItem*> run_;  // the mask run being drawn
};

}  // namespace cr
