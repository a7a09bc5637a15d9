/*
 * Turns a frame of the engine into SDL draw calls. render() walks the draw list and appends
 * records (quads, triangles, target, clip and blend changes) to cmds_ without touching the target;
 * issue() then replays them in order, merging neighbouring geometry into batches. The result stays
 * in the offscreen view_, and present() or readFrame() later lays that view and the ads on the
 * window or on deviceFrame_, so render() has to succeed first. Pictures reach the GPU through
 * gpu(), which caches them by source texture, and text through lineTexture(), which caches whole
 * lines. Records hold bare SDL texture handles, so cmds_ is emptied as soon as it is issued.
 */
#include "platform/backends/sdl/SdlRenderer.h"

#include <chrono>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawOrder.h"
#include "platform/backends/sdl/DrawReplay.h"
#include "platform/backends/sdl/FrameCull.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/core/SdlLibrary.h"

namespace cr {

namespace {
// Clamping comes first, so a value above 1 cannot wrap round in eight bits; rounding instead of
// truncating makes 0.5 come out as 128.
Uint8 channel(float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255.0f)); }
SDL_Color sdlColor(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

// Pixel space with y growing downwards, as a local space with y growing upwards.
Affine pixelSpace() {
  // Callers negate y to match: a box at y = 10 that is 20 high goes in as local y from -30 to -10
  // and lands on pixels 10 to 30.
  Affine m;
  m.d = -1;
  return m;
}

// Builds a white picture whose shape lives in the alpha alone, so the vertex tint decides its
// colour. alpha(x, y) is asked with y = 0 at the top row.
std::shared_ptr<Texture> makePixels(int w, int h, const std::function<uint8_t(int, int)>& alpha, const char* name) {
  auto t = std::make_shared<Texture>();
  t->width = w;
  t->height = h;
  t->name = name;
  t->rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = t->rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
      p[0] = p[1] = p[2] = 255;
      p[3] = alpha(x, y);
    }
  return t;
}

// Texture fractions, not pixels. A flipped sprite has u0 > u1 or v0 > v1, so the two ends are not
// ordered.
struct UvRect {
  float u0, v0, u1, v1;  // v0: top row
};
// A sprite 64 pixels wide at x = 32 in a 256 pixel texture gives u0 = 0.125 and u1 = 0.375. The
// sprite needs a texture with a size above zero; the callers have been through gpu() first, which
// turns others away.
UvRect spriteUv(const Sprite& s) {
  float tw = static_cast<float>(s.texture->width), th = static_cast<float>(s.texture->height);
  return {static_cast<float>(s.x) / tw, static_cast<float>(s.y) / th, static_cast<float>(s.x + s.w) / tw,
          static_cast<float>(s.y + s.h) / th};
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* sdl, Log* log, std::function<void()> onClose)
    : sdl_(sdl), log_(log), onClose_(std::move(onClose)), fonts_(log) {
  SDL_RendererInfo info{};
  if (sdl_ && sdlLib().SDL_GetRendererInfo(sdl_, &info) == 0 && info.name) backend_ = info.name;
  // Ignores the source's colour and scales what the target holds by 1 - source alpha, in colour
  // and alpha alike: under a mask texel of alpha 1 nothing is left, under 0.25 three quarters
  // stay.
  eraseBlend_ =
      sdlLib().SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                          SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  // The opposite of the eraser: the target is scaled by the source alpha, so it survives just
  // where the source covers it.
  multiplyBlend_ =
      sdlLib().SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                          SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  // Adds the source colour as it is. Drawing into a transparent layer has already multiplied
  // colour by alpha, so the ordinary blend would do it twice: half-transparent full red is 0.5 in
  // the layer and would reach the view as 0.25.
  premultipliedBlend_ =
      sdlLib().SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// The textures go before onClose_ runs, so a callback that tears down the SDL renderer finds none
// of them still held here.
SdlRenderer::~SdlRenderer() {
  releaseAll();
  if (onClose_) onClose_();
}

// Forgets every GPU texture along with whatever was derived from it. The next render() starts
// afresh: gpu() misses and uploads again, and ensureTargets() finds no view_ and makes new
// targets.
void SdlRenderer::releaseAll() {
  for (auto& [k, c] : textures_) {
    if (c.tex) sdlLib().SDL_DestroyTexture(c.tex);
    // The source is held weakly, so it may be gone already; one that still lives has to learn that
    // its GPU copy no longer exists.
    if (auto t = c.source.lock()) t->uploaded = false;
  }
  textures_.clear();
  alpha_.clear();
  for (auto& [k, t] : texts_)
    if (t.tex) sdlLib().SDL_DestroyTexture(t.tex);
  texts_.clear();
  for (SDL_Texture** t : {&view_, &layer_, &coverage_, &deviceFrame_})
    if (*t) {
      sdlLib().SDL_DestroyTexture(*t);
      *t = nullptr;
    }
  viewW_ = viewH_ = deviceW_ = deviceH_ = 0;
  // Until another frame is rendered, present() shows black and the read functions return false.
  rendered_ = false;
  verts_.clear();
  // Pending vertices and records refer to the textures just destroyed, so they cannot be kept.
  cmds_.clear();
}

void SdlRenderer::deviceReset() {
  // The old handles may be dead already; SDL still accepts them for destruction.
  releaseAll();
}

// Keeps the view and the two mask layers at one common size, which the same-rectangle copies in
// issue() depend on. Returns at once when the size is unchanged; otherwise the three are replaced
// together.
bool SdlRenderer::ensureTargets(int w, int h) {
  if (view_ && viewW_ == w && viewH_ == h) return true;
  for (SDL_Texture** t : {&view_, &layer_, &coverage_})
    if (*t) {
      sdlLib().SDL_DestroyTexture(*t);
      *t = nullptr;
    }
  // The blend mode takes effect when a target is copied from, not when it is drawn into: view_
  // overwrites, layer_ goes over the view premultiplied, and coverage_ multiplies the layer
  // beneath it.
  auto make = [&](int blend) {
    SDL_Texture* t = sdlLib().SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (t) sdlLib().SDL_SetTextureBlendMode(t, static_cast<SDL_BlendMode>(blend));
    return t;
  };
  view_ = make(SDL_BLENDMODE_NONE);
  layer_ = make(premultipliedBlend_);
  coverage_ = make(multiplyBlend_);
  if (!view_ || !layer_ || !coverage_) {
    // render() asks again each frame, so the flag, shared with ensureFrame(), holds a lasting
    // failure to one log line.
    if (log_ && !warnedTarget_) log_->error(std::string("renderer: no render target: ") + sdlLib().SDL_GetError());
    warnedTarget_ = true;
    return false;
  }
  viewW_ = w;
  viewH_ = h;
  return true;
}

// Makes the offscreen target that readFrame() composes into. Showing a frame does not need it, as
// present() composes straight onto the window.
bool SdlRenderer::ensureFrame(int w, int h) {
  if (deviceFrame_ && deviceW_ == w && deviceH_ == h) return true;
  if (deviceFrame_) sdlLib().SDL_DestroyTexture(deviceFrame_);
  deviceFrame_ = sdlLib().SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!deviceFrame_) {
    if (log_ && !warnedTarget_) log_->error(std::string("renderer: no device frame: ") + sdlLib().SDL_GetError());
    warnedTarget_ = true;
    deviceW_ = deviceH_ = 0;
    return false;
  }
  sdlLib().SDL_SetTextureBlendMode(deviceFrame_, SDL_BLENDMODE_NONE);
  deviceW_ = w;
  deviceH_ = h;
  return true;
}

// Gives the GPU copy of a texture, uploading it on first use. Null means there is nothing to draw
// (no texture, an empty one, too few pixels, or SDL refused), and callers then skip the draw.
SDL_Texture* SdlRenderer::gpu(const std::shared_ptr<const Texture>& t) {
  if (!t || t->width <= 0 || t->height <= 0) return nullptr;
  // A texture without an id is known by its address. The top bit keeps such keys apart from ids as
  // long as those stay below 2^63.
  uint64_t key = t->id ? t->id : (reinterpret_cast<uintptr_t>(t.get()) | (1ull << 63));
  auto it = textures_.find(key);
  if (it != textures_.end()) {
    // The address alone does not prove a match, since a new texture can be allocated where a dead
    // one was. The weak pointer must still lead to this very object; otherwise the entry is stale
    // and is replaced. A failed creation is also found here and answered with its null.
    if (it->second.source.lock().get() == t.get() && it->second.raw == t.get()) return it->second.tex;
    // alpha_ is keyed by the SDL handle, so its entry has to leave with the handle; a later
    // texture at the same address would otherwise be culled by the wrong coverage.
    alpha_.erase(it->second.tex);
    if (it->second.tex) sdlLib().SDL_DestroyTexture(it->second.tex);
    textures_.erase(it);
  }
  // Room first: recent art nothing holds goes before a new picture comes in.
  if (engine_ && t->decode) {
    // engine_ is set only while render() runs, so textures asked for during composing skip this
    // step.
    engine_->assets().trim(t.get());
    // A changed eviction count means some sources may have expired; sweeping now frees their GPU
    // memory before the new texture asks for its own.
    if (engine_->assets().evictions() != sweptAtEviction_) {
      sweptAtEviction_ = engine_->assets().evictions();
      sweepTextures();
    }
  }
  // Art decodes here, on its first upload, unless its decode ran ahead on a worker.
  const std::vector<uint8_t>& px = t->pixels();
  // SDL reads width * height * 4 bytes in the upload, 16384 for a 64 x 64 picture, so a shorter
  // buffer must not get that far. This refusal is not cached, and the next draw tries again.
  if (px.size() < static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4) return nullptr;
  SDL_Texture* tex =
      sdlLib().SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, t->width, t->height);
  if (!tex) {
    if (log_) log_->error("renderer: texture '" + t->name + "' could not be made: " + sdlLib().SDL_GetError());
    textures_[key] = {nullptr, t, t.get()};  // not asked again while it lives
    return nullptr;
  }
  sdlLib().SDL_UpdateTexture(tex, nullptr, px.data(), t->width * 4);
  // Blending is the resting state of these textures. Code that changes the mode for a while puts
  // this one back, as later draws rely on it.
  sdlLib().SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  sdlLib().SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  textures_[key] = {tex, t, t.get()};
  // Which of its texels are clear or opaque, while the pixels are here: the
  // frame's cull reads it to leave out fill that would change no pixel.
  alpha_[tex] = AlphaCoverage::of(px.data(), t->width, t->height);
  ++uploads_;
  // The GPU copy is the one drawn from: art lets its decoded pixels go (a
  // device reset decodes them again).
  t->uploaded = true;
  // px may refer into the texture's own storage, so it must not be read after this; that is why
  // the coverage is taken above.
  t->releasePixels();
  return tex;
}

void SdlRenderer::uploadAhead(Engine& e) {
  // Art decoded ahead for a coming scene goes up a slice a frame, so no one
  // frame carries a whole scene's uploads.
  using clock = std::chrono::steady_clock;
  auto start = clock::now();
  for (const TextureRef& t : e.assets().readyToUpload()) {
    gpu(t);
    // The clock is read after an upload, so a frame sends at least one texture if any is ready,
    // and a single large one can run past the budget. The rest wait for the next frame.
    if (clock::now() - start > std::chrono::microseconds(kUploadAheadMicros)) break;
  }
}

// Lets plain coloured boxes use the same textured, tinted path as pictures. white_ keeps the
// source alive, so the sweeps do not drop its GPU copy.
SDL_Texture* SdlRenderer::white() {
  if (!white_)
    white_ = makePixels(
        4, 4, [](int, int) { return uint8_t{255}; }, "(white)");
  return gpu(white_);
}

SDL_Texture* SdlRenderer::dot() {
  if (!dot_)
    dot_ = makePixels(
        32, 32,
        [](int x, int y) {
          // Distance is measured from pixel centres, with the disc's edge at 1: column 0 gives dx
          // = -0.96875 and column 16 gives 0.03125.
          float dx = (static_cast<float>(x) + 0.5f) / 16 - 1, dy = (static_cast<float>(y) + 0.5f) / 16 - 1;
          float r = std::sqrt(dx * dx + dy * dy);
          // Solid out to r = 0.6, where (1 - 0.6) * 2.5 reaches 1, then a soft edge down to
          // nothing at r = 1; at r = 0.8 the alpha is about half.
          return static_cast<uint8_t>(std::lround(255 * clamp01((1 - r) * 2.5f)));
        },
        "(particle)");
  return gpu(dot_);
}

// Destroys the GPU copies whose source texture is gone. The cache holds its sources weakly, so it
// does not keep art in memory itself. Entries left by a failed creation go the same way.
void SdlRenderer::sweepTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      alpha_.erase(it->second.tex);
      if (it->second.tex) sdlLib().SDL_DestroyTexture(it->second.tex);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlRenderer::sweep() {
  sweepTextures();
  for (auto it = texts_.begin(); it != texts_.end();) {
    // Text has no owner whose end could be noticed, so it goes by age: a line last drawn in frame
    // 100 is dropped by a sweep in frame 401 or later. Sweeps are occasional, so it may stay
    // longer.
    if (frame_ - it->second.lastUsed > 300) {
      if (it->second.tex) sdlLib().SDL_DestroyTexture(it->second.tex);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

// --- geometry -------------------------------------------------------------------

void SdlRenderer::note(const DrawRecord& r) { record_->push_back(r); }

namespace {
// Fills in a record, with defaults that carry meaning: a Clip without a rectangle turns clipping
// off, and a Target without a texture is SDL's default target.
DrawRecord step(DrawRecord::Kind kind, SDL_Texture* tex = nullptr, const SDL_Rect* rect = nullptr, SDL_Color c = {},
                int blend = 0) {
  DrawRecord r;
  r.kind = kind;
  r.texture = tex;
  if (rect) r.rect = *rect;
  r.hasRect = rect != nullptr;
  r.color = c;
  r.blend = blend;
  return r;
}
}  // namespace

// The frame's draws, issued in order: consecutive geometry of one texture, one
// clip and one blend goes out in one SDL_RenderGeometry call, tints as vertex
// colours. With the cull, what would change no pixel is left out first
// (FrameCull.h), and what it clips or draws unblended is set up around it.
void SdlRenderer::issue(bool cull) {
  std::vector<CullMark> marks;
  if (cull) {
    CullInput in;
    in.records = &cmds_;
    in.view = view_;
    in.width = viewW_;
    in.height = viewH_;
    // Text lines and render targets have no entry in alpha_, which gpu() alone fills, so the cull
    // gets null for them.
    in.coverage = [this](SDL_Texture* t) -> const AlphaCoverage* {
      auto it = alpha_.find(t);
      return it == alpha_.end() ? nullptr : &it->second;
    };
    // For a 1920 x 1080 view this is 41472 pixels.
    in.minSaving = static_cast<long long>(viewW_) * viewH_ / 50;  // 2% of the view
    marks = cullFrame(in);
  }
  Issue st;
  for (size_t i = 0; i < cmds_.size(); ++i) {
    const DrawRecord& r = cmds_[i];
    // Without the cull marks is empty, and the default mark draws a record once, blended, under
    // the frame's own clip.
    const CullMark mark = i < marks.size() ? marks[i] : CullMark{};
    if (mark.skip) continue;
    if (r.kind == DrawRecord::Quad || r.kind == DrawRecord::Triangle) {
      issueGeometry(st, r, mark);
      continue;
    }
    // The steps below act on SDL at once, while geometry is still waiting in verts_. Sending it
    // first keeps the recorded order.
    flushBatch(st);
    switch (r.kind) {
      case DrawRecord::Target:
        sdlLib().SDL_SetRenderTarget(sdl_, r.texture);
        st.clip = st.sdlClip = {};  // a new target starts unclipped
        break;
      case DrawRecord::Clear:
        // SDL clears the whole target whatever the clip, so no clip needs setting up here.
        sdlLib().SDL_SetRenderDrawColor(sdl_, r.color.r, r.color.g, r.color.b, r.color.a);
        sdlLib().SDL_RenderClear(sdl_);
        break;
      case DrawRecord::Clip:
        // st.clip is the clip the frame asked for and st.sdlClip the one SDL has now. They differ
        // while a cull scissor is in force, so both are kept.
        st.clip = {r.hasRect, r.rect};
        setClip(st, st.clip);
        break;
      case DrawRecord::Fill:
        // Geometry before this may have left a narrower cull scissor set; the frame's own clip has
        // to be back before the fill.
        setClip(st, st.clip);
        sdlLib().SDL_SetRenderDrawBlendMode(sdl_, static_cast<SDL_BlendMode>(r.blend));
        sdlLib().SDL_SetRenderDrawColor(sdl_, r.color.r, r.color.g, r.color.b, r.color.a);
        sdlLib().SDL_RenderFillRect(sdl_, &r.rect);
        break;
      case DrawRecord::TextureBlend: sdlLib().SDL_SetTextureBlendMode(r.texture, static_cast<SDL_BlendMode>(r.blend)); break;
      case DrawRecord::Copy:
        setClip(st, st.clip);
        // One rectangle serves as source and destination, because the layers and the view have the
        // same size and line up pixel for pixel.
        sdlLib().SDL_RenderCopy(sdl_, r.texture, &r.rect, &r.rect);
        break;
      default: break;
    }
    // setClip() notes a clip itself when SDL's really changes; noting it here too would put it in
    // the recording twice.
    if (record_ && r.kind != DrawRecord::Clip) note(r);
  }
  flushBatch(st);
  cmds_.clear();
}

// Sets SDL's clip only when it differs from the present one, so equal clips do not break a batch.
// Two clips that are off count as equal whatever rectangles they hold.
void SdlRenderer::setClip(Issue& st, const ClipState& want) {
  const ClipState& now = st.sdlClip;
  if (want.on == now.on && (!want.on || (want.rect.x == now.rect.x && want.rect.y == now.rect.y &&
                                         want.rect.w == now.rect.w && want.rect.h == now.rect.h)))
    return;
  // The waiting vertices belong to the old clip and must be sent before it changes.
  flushBatch(st);
  sdlLib().SDL_RenderSetClipRect(sdl_, want.on ? &want.rect : nullptr);
  st.sdlClip = want;
  if (record_) note(step(DrawRecord::Clip, nullptr, want.on ? &want.rect : nullptr));
}

// Adds one quad or triangle to the batch. When the cull has cut it into pieces, the same full
// geometry is added once per piece, each time under that piece's scissor, so texture coordinates
// need no recutting.
void SdlRenderer::issueGeometry(Issue& st, const DrawRecord& r, const CullMark& mark) {
  for (int piece = 0; piece < std::max(mark.pieces, 1); ++piece) {
    ClipState want = st.clip;
    if (mark.pieces > 0) {
      const SDL_Rect& c = st.clip.rect;
      PixelBox b = mark.scissors[static_cast<size_t>(piece)];
      // The scissor may only narrow the frame's clip: a clip over x 10 to 50 and a piece over 40
      // to 80 leave 40 to 50. Boxes hold corners and SDL_Rect holds sizes, hence the conversions.
      if (st.clip.on) b = b.meet({c.x, c.y, c.x + c.w, c.y + c.h});
      // Boxes that do not meet could give a negative size; this makes it zero.
      want = {true, {b.x0, b.y0, std::max(0, b.x1 - b.x0), std::max(0, b.y1 - b.y0)}};
    }
    setClip(st, want);
    // Compared after setClip(), which may have flushed and cleared st.tex; the texture then has to
    // be set again even if it is the same one.
    if (r.texture != st.tex || mark.unblended != st.unblended) {
      flushBatch(st);
      st.tex = r.texture;
      st.unblended = mark.unblended;
      if (st.unblended) {
        // Opaque texels under opaque tints: written as they are, nothing read back.
        sdlLib().SDL_SetTextureBlendMode(st.tex, SDL_BLENDMODE_NONE);
        if (record_) note(step(DrawRecord::TextureBlend, st.tex, nullptr, {}, SDL_BLENDMODE_NONE));
      }
    }
    if (r.kind == DrawRecord::Quad) {
      // SDL_RenderGeometry gets no index list, so the four corners are written out as two
      // triangles that share corners 0 and 2.
      const SDL_Vertex six[6] = {r.v[0], r.v[1], r.v[2], r.v[0], r.v[2], r.v[3]};
      verts_.insert(verts_.end(), six, six + 6);
    } else {
      verts_.insert(verts_.end(), r.v, r.v + 3);
    }
    if (record_) note(r);
  }
}

// Sends the waiting vertices as one draw call and leaves the batch state empty, so the next
// geometry starts a new batch. With nothing waiting it is harmless to call.
void SdlRenderer::flushBatch(Issue& st) {
  if (!verts_.empty() && st.tex) {
    sdlLib().SDL_RenderGeometry(sdl_, st.tex, verts_.data(), static_cast<int>(verts_.size()), nullptr, 0);
    ++batchesThisFrame_;
  }
  verts_.clear();
  if (st.unblended && st.tex) {
    // The blend mode belongs to the texture, not to the batch; left unblended, the texture's next
    // draw would overwrite what lies beneath its clear texels.
    sdlLib().SDL_SetTextureBlendMode(st.tex, SDL_BLENDMODE_BLEND);
    if (record_) note(step(DrawRecord::TextureBlend, st.tex, nullptr, {}, SDL_BLENDMODE_BLEND));
  }
  st.tex = nullptr;
  st.unblended = false;
}

// xy and uv hold three points as x, y pairs, xy in local units. The points are transformed now, so
// the record carries final pixel positions and m need not outlive the call.
void SdlRenderer::triangle(SDL_Texture* tex, const Affine& m, const float* xy, const float* uv, Color c) {
  if (!tex) return;
  SDL_Color col = sdlColor(c);
  DrawRecord r = step(DrawRecord::Triangle, tex);
  for (int i = 0; i < 3; ++i) {
    Vec3 p = m.apply({xy[i * 2], xy[i * 2 + 1], 0});
    r.v[i] = SDL_Vertex{{p.x, p.y}, col, {uv[i * 2], uv[i * 2 + 1]}};
  }
  cmds_.push_back(r);
}

void SdlRenderer::quad(SDL_Texture* tex, const Affine& m, float x0, float y0, float x1, float y1, float u0, float v0,
                       float u1, float v1, Color c) {
  // Empty quads are dropped before they cost a record. nineSlice() counts on this: a border of 0
  // makes its first two grid lines equal, and those cells vanish here.
  if (x0 == x1 || y0 == y1 || !tex) return;
  // Two triangles (lower-left, lower-right, upper-right) and (lower-left,
  // upper-right, upper-left). (x0, y0) is the lower-left corner and shows
  // (u0, v1): v0 is the texture's upper edge.
  SDL_Color col = sdlColor(c);
  // Each corner is transformed by itself, so rotated and mirrored matrices work too.
  Vec3 p0 = m.apply({x0, y0, 0}), p1 = m.apply({x1, y0, 0}), p2 = m.apply({x1, y1, 0}), p3 = m.apply({x0, y1, 0});
  const SDL_Vertex ll{{p0.x, p0.y}, col, {u0, v1}}, lr{{p1.x, p1.y}, col, {u1, v1}}, ur{{p2.x, p2.y}, col, {u1, v0}},
      ul{{p3.x, p3.y}, col, {u0, v0}};
  DrawRecord r = step(DrawRecord::Quad, tex);
  r.v[0] = ll, r.v[1] = lr, r.v[2] = ur, r.v[3] = ul;
  cmds_.push_back(r);
}

namespace {
// Nine pieces: borders keep their size, the middle stretches. Borders in local units
// (bl, bb, br, bt) and in texture fractions (ul, vb, ur, vt).
template <class Q>
void nineSlice(Q&& q, Rect r, UvRect uv, float bl, float bb, float br, float bt, float ul, float vb, float ur, float vt) {
  // Borders wider than the rectangle shrink in proportion: 12 and 8 in a width of 10 give f = 0.5,
  // so 6 and 4, and the middle column is empty. The texture fractions stay, so the border art is
  // squeezed, not cut.
  if (bl + br > r.w && bl + br > 0) {
    float f = r.w / (bl + br);
    bl *= f, br *= f;
  }
  if (bb + bt > r.h && bb + bt > 0) {
    float f = r.h / (bb + bt);
    bb *= f, bt *= f;
  }
  float xs[4] = {r.x, r.x + bl, r.x + r.w - br, r.x + r.w};
  float us[4] = {uv.u0, uv.u0 + ul, uv.u1 - ur, uv.u1};
  float ys[4] = {r.y, r.y + bb, r.y + r.h - bt, r.y + r.h};
  float vs[4] = {uv.v1, uv.v1 - vb, uv.v0 + vt, uv.v0};  // from the bottom up
  // Rows count upwards while v grows downwards, so a cell's upper edge takes vs[j + 1] and its
  // lower edge vs[j].
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) q(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j + 1], us[i + 1], vs[j]);
}

// Repeats the sprite from the rectangle's lower-left corner; the last column and row are cut to
// fit instead of being squeezed.
template <class Q>
void tiles(Q&& q, Rect r, UvRect uv, float tw, float th) {
  if (tw <= 0 || th <= 0) return;
  // The small subtraction absorbs rounding: a ratio of 3.00001 gives 3 columns, not a fourth one a
  // hair wide.
  int cols = static_cast<int>(std::ceil(r.w / tw - 1e-4f)), rows = static_cast<int>(std::ceil(r.h / th - 1e-4f));
  if (static_cast<long>(cols) * rows > 20000) return;  // a mistake in content; drawing it would stall the frame
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i) {
      float x0 = r.x + static_cast<float>(i) * tw, x1 = std::min(x0 + tw, r.x + r.w);
      float y0 = r.y + static_cast<float>(j) * th, y1 = std::min(y0 + th, r.y + r.h);
      // The share of the tile that fits. In a rectangle 2.5 tiles wide the third column has fu =
      // 0.5 and shows the left half of the picture; a cut top row shows the tile's lower part.
      float fu = (x1 - x0) / tw, fv = (y1 - y0) / th;
      q(x0, y0, x1, y1, uv.u0, uv.v1 - (uv.v1 - uv.v0) * fv, uv.u0 + (uv.u1 - uv.u0) * fu, uv.v1);
    }
}
}  // namespace

// --- world ----------------------------------------------------------------------

void SdlRenderer::drawSprite(const SpriteRenderer& sr, const Affine& worldToPx) {
  const Sprite& s = *sr.sprite;
  SDL_Texture* tex = gpu(s.texture);
  if (!tex) return;
  Affine m = worldToPx * sr.object().localToWorld();
  Vec2 sz = sr.drawnSize();
  // Places the rectangle so that the pivot falls on the object's origin: size 2 x 4 with pivot
  // (0.5, 0) spans x from -1 to 1 and y from 0 to 4.
  Rect r{-s.pivot.x * sz.x, -s.pivot.y * sz.y, sz.x, sz.y};
  // A sprite wholly outside the view draws nothing (sprinkles that went over the
  // table's edge, art parked off screen): its quads would cost vertices and a
  // draw call for no pixel.
  {
    // The pixel bounds of all four corners, since rotation can make any of them the outermost.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (Vec3 corner :
         {Vec3{r.x, r.y, 0}, Vec3{r.x + r.w, r.y, 0}, Vec3{r.x, r.y + r.h, 0}, Vec3{r.x + r.w, r.y + r.h, 0}}) {
      Vec3 p = m.apply(corner);
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // Merely touching the view's edge counts as outside. The test uses the upright box, so a
    // rotated sprite may pass it and still show nothing, which costs a draw but loses no picture.
    if (maxX <= 0 || maxY <= 0 || minX >= static_cast<float>(viewW_) || minY >= static_cast<float>(viewH_)) return;
  }
  UvRect uv = spriteUv(s);
  // Mirroring swaps the texture's edges and leaves the geometry alone, so the sprite keeps its
  // place and the bounds above still hold.
  if (sr.flipX) std::swap(uv.u0, uv.u1);
  if (sr.flipY) std::swap(uv.v0, uv.v1);
  auto q = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    quad(tex, m, x0, y0, x1, y1, u0, v0, u1, v1, sr.color);
  };
  float tw = static_cast<float>(s.texture->width), th = static_cast<float>(s.texture->height);
  if (sr.drawMode == DrawMode::Sliced) {
    // Borders are stored in sprite pixels and needed in two measures: 16 pixels at 100 pixels per
    // unit are 0.16 local units, and in a 256 pixel texture 0.0625 of its width.
    float ppu = s.pixelsPerUnit;
    nineSlice(q, r, uv, s.border[0] / ppu, s.border[1] / ppu, s.border[2] / ppu, s.border[3] / ppu, s.border[0] / tw,
              s.border[1] / th, s.border[2] / tw, s.border[3] / th);
  } else if (sr.drawMode == DrawMode::Tiled) {
    Vec2 tile = s.sizeInUnits();
    tiles(q, r, uv, tile.x, tile.y);
  } else {
    q(r.x, r.y, r.x + r.w, r.y + r.h, uv.u0, uv.v0, uv.u1, uv.v1);
  }
}

void SdlRenderer::drawParticles(const ParticleSystem& ps, const Affine& worldToPx) {
  SDL_Texture* tex = ps.sprite ? gpu(ps.sprite->texture) : dot();
  if (!tex) return;
  UvRect uv = ps.sprite ? spriteUv(*ps.sprite) : UvRect{0, 0, 1, 1};
  // A particle's size is its height, and the width follows the picture: a 64 x 32 sprite gives 2.
  // The quad is centred on the particle, so the sprite's pivot plays no part.
  float aspect = ps.sprite && ps.sprite->h > 0 ? static_cast<float>(ps.sprite->w) / static_cast<float>(ps.sprite->h) : 1;
  for (const Particle& p : ps.particles()) {
    float size = ps.sizeAt(p);
    Affine m = worldToPx * Affine::trs(p.position, p.rotation, {size * aspect, size, 1});
    quad(tex, m, -0.5f, -0.5f, 0.5f, 0.5f, uv.u0, uv.v0, uv.u1, uv.v1, ps.colorAt(p));
  }
}

// Draws the masks into the current target with the given blend; what matters is their alpha.
void SdlRenderer::drawMaskShapes(const std::vector<SpriteMask*>& masks, const Affine& worldToPx, int blend) {
  for (SpriteMask* mask : masks) {
    const Sprite& s = *mask->sprite;
    SDL_Texture* tex = gpu(s.texture);
    if (!tex) continue;
    // The mode change is a record, not a direct SDL call, because the quads are drawn later in
    // issue(). It is undone after each mask, as the same texture may also be drawn as an ordinary
    // sprite.
    cmds_.push_back(step(DrawRecord::TextureBlend, tex, nullptr, {}, blend));
    Affine m = worldToPx * mask->object().localToWorld();
    Vec2 sz = s.sizeInUnits();
    UvRect uv = spriteUv(s);
    quad(tex, m, -s.pivot.x * sz.x, -s.pivot.y * sz.y, (1 - s.pivot.x) * sz.x, (1 - s.pivot.y) * sz.y, uv.u0, uv.v0, uv.u1,
         uv.v1, Color::white());
    cmds_.push_back(step(DrawRecord::TextureBlend, tex, nullptr, {}, SDL_BLENDMODE_BLEND));
  }
}

// Draws a run of masked sprites in three steps: the sprites into layer_, the masks cut out of or
// kept from that layer, and the layer onto view_.
void SdlRenderer::drawMaskRun(Engine& e, const std::vector<const DrawItem*>& run, const std::vector<SpriteMask*>& masks,
                              bool keepInside, const Affine& worldToPx) {
  // Only the pixels the run covers take part: clearing and laying a whole
  // view-sized layer per run would cost a full-screen fill each time.
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (const DrawItem* item : run) {
    Rect b = static_cast<SpriteRenderer*>(item->component)->worldBounds();
    // Two opposite corners bound the box as long as worldToPx does not rotate.
    for (Vec3 corner : {Vec3{b.x, b.y, 0}, Vec3{b.x + b.w, b.y + b.h, 0}}) {
      Vec3 p = worldToPx.apply(corner);
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
  }
  // Rounded outwards with two pixels to spare, then held to the view: 10.4 to 20.2 becomes 8 to
  // 23.
  int x0 = std::clamp(static_cast<int>(std::floor(minX)) - 2, 0, viewW_);
  int y0 = std::clamp(static_cast<int>(std::floor(minY)) - 2, 0, viewH_);
  int x1 = std::clamp(static_cast<int>(std::ceil(maxX)) + 2, 0, viewW_);
  int y1 = std::clamp(static_cast<int>(std::ceil(maxY)) + 2, 0, viewH_);
  if (x1 <= x0 || y1 <= y0) return;  // wholly off screen
  SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
  auto clearArea = [&](SDL_Texture* target) {
    cmds_.push_back(step(DrawRecord::Target, target));
    cmds_.push_back(step(DrawRecord::Clip, nullptr, &area));
    // Written without blending: blending a fully transparent colour would leave the previous run's
    // pixels in place.
    cmds_.push_back(step(DrawRecord::Fill, nullptr, &area, {0, 0, 0, 0}, SDL_BLENDMODE_NONE));
  };
  // The run goes into a transparent layer (premultiplied by the normal blend).
  clearArea(layer_);
  for (const DrawItem* item : run) drawItem(e, *item, worldToPx);
  if (keepInside) {
    // What the masks cover, as alpha; the layer keeps only that much.
    clearArea(coverage_);
    // The masks are gathered in coverage_ first so that their union counts. Multiplying the layer
    // by one mask after another would keep only the part where they overlap.
    drawMaskShapes(masks, worldToPx, SDL_BLENDMODE_BLEND);
    cmds_.push_back(step(DrawRecord::Target, layer_));
    cmds_.push_back(step(DrawRecord::Clip, nullptr, &area));
    // coverage_ carries the multiply blend from ensureTargets(), so this copy scales the layer by
    // the coverage and shows nothing of itself.
    cmds_.push_back(step(DrawRecord::Copy, coverage_, &area));
  } else {
    // Erasing works one mask at a time, as each takes its own share away: two masks of alpha 0.5
    // leave a quarter where they overlap. layer_ is still the target here, with the area's clip.
    drawMaskShapes(masks, worldToPx, eraseBlend_);
  }
  // Puts clip and target back as they were before the run, so the items that follow draw onto the
  // view again.
  cmds_.push_back(step(DrawRecord::Clip));
  cmds_.push_back(step(DrawRecord::Target, view_));
  cmds_.push_back(step(DrawRecord::Copy, layer_, &area));
}

// --- UI -------------------------------------------------------------------------

void SdlRenderer::drawImage(const Image& img, const Affine& m) {
  // An image without a sprite is a plain coloured box. Sliced and tiled need a sprite's measures,
  // so without one they fall through to the simple quad at the end.
  const Sprite* s = img.sprite.get();
  SDL_Texture* tex = s ? gpu(s->texture) : white();
  if (!tex) return;
  UvRect uv = s ? spriteUv(*s) : UvRect{0, 0, 1, 1};
  Rect r = img.drawRect();
  Color c = img.drawnColor();
  auto q = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    quad(tex, m, x0, y0, x1, y1, u0, v0, u1, v1, c);
  };
  // Sprite pixels to canvas units: 100 canvas units per unit at the sprite's pixels per unit.
  float unitsPerPx = s ? 100.0f / s->pixelsPerUnit : 1;
  switch (img.type) {
    case ImageType::Sliced:
      if (s) {
        float tw = static_cast<float>(s->texture->width), th = static_cast<float>(s->texture->height);
        nineSlice(q, r, uv, s->border[0] * unitsPerPx, s->border[1] * unitsPerPx, s->border[2] * unitsPerPx,
                  s->border[3] * unitsPerPx, s->border[0] / tw, s->border[1] / th, s->border[2] / tw, s->border[3] / th);
        return;
      }
      break;
    case ImageType::Tiled:
      if (s) {
        tiles(q, r, uv, static_cast<float>(s->w) * unitsPerPx, static_cast<float>(s->h) * unitsPerPx);
        return;
      }
      break;
    case ImageType::Filled: {
      float f = clamp01(img.fillAmount);
      if (f <= 0) return;
      // Rectangle and texture are cut by the same fraction, so the picture is uncovered and not
      // squeezed. With width 200, f = 0.25 and origin 1 the quad covers x from 150 to 200 and the
      // last quarter of u.
      if (img.fillMethod == FillMethod::Horizontal) {
        if (img.fillOrigin == 1)
          q(r.x + r.w * (1 - f), r.y, r.x + r.w, r.y + r.h, uv.u1 - (uv.u1 - uv.u0) * f, uv.v0, uv.u1, uv.v1);
        else q(r.x, r.y, r.x + r.w * f, r.y + r.h, uv.u0, uv.v0, uv.u0 + (uv.u1 - uv.u0) * f, uv.v1);
        return;
      }
      // Origin 1 fills down from the top edge; other values fill up from the bottom.
      if (img.fillMethod == FillMethod::Vertical) {
        if (img.fillOrigin == 1)
          q(r.x, r.y + r.h * (1 - f), r.x + r.w, r.y + r.h, uv.u0, uv.v0, uv.u1, uv.v0 + (uv.v1 - uv.v0) * f);
        else q(r.x, r.y, r.x + r.w, r.y + r.h * f, uv.u0, uv.v1 - (uv.v1 - uv.v0) * f, uv.u1, uv.v1);
        return;
      }
      // A full circle is just the whole rectangle, which the simple quad draws.
      if (f >= 1) break;
      // Radial: a fan from the centre through the rectangle's edge, split at its corners.
      float cx = r.x + r.w / 2, cy = r.y + r.h / 2, hw = r.w / 2, hh = r.h / 2;
      const float startDeg[4] = {-90, 0, 90, 180};
      // Angles run counter-clockwise from the right with y up, so origins 0 to 3 start at the
      // bottom, right, top and left. Other values are clamped to the nearest of these.
      float a0 = startDeg[std::clamp(img.fillOrigin, 0, 3)];
      float dir = img.fillClockwise ? -1.0f : 1.0f, sweep = f * 360;
      // Offsets are degrees travelled from the start in the direction of the fill, so they can be
      // sorted upwards whichever way it turns.
      std::vector<float> offsets{0, sweep};
      float cornerDeg[4];
      for (int k = 0; k < 4; ++k) {
        // The corners in order of k: upper right, upper left, lower left, lower right.
        float sx = (k == 0 || k == 3) ? 1.0f : -1.0f, sy = k < 2 ? 1.0f : -1.0f;
        cornerDeg[k] = std::atan2(sy * hh, sx * hw) * 180 / std::numbers::pi_v<float>;
        // Adding 720 keeps the argument of fmod positive. From the top (90), the lower-left corner
        // of a square (-135) is 225 degrees away clockwise, and -225 + 720 = 495 gives 135 the
        // other way.
        float off = std::fmod((cornerDeg[k] - a0) * dir + 720.0f, 360.0f);
        // A corner inside the sweep needs a point of its own, or a triangle would cut straight
        // across it.
        if (off > 0 && off < sweep) offsets.push_back(off);
      }
      std::sort(offsets.begin(), offsets.end());
      auto edgePoint = [&](float off) {
        float rad = (a0 + dir * off) * std::numbers::pi_v<float> / 180;
        float dx = std::cos(rad), dy = std::sin(rad);
        // The ray stops at whichever side it meets first. In a square with half size 50 a ray at
        // 45 degrees gets t = 70.7, the corner; a component close to zero is left out to avoid
        // dividing by it.
        float t =
            std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f, std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
        return Vec2{cx + dx * t, cy + dy * t};
      };
      auto uvAt = [&](Vec2 p) {
        return Vec2{uv.u0 + (p.x - r.x) / r.w * (uv.u1 - uv.u0), uv.v1 - (p.y - r.y) / r.h * (uv.v1 - uv.v0)};
      };
      Vec2 cuv = uvAt({cx, cy});
      // One triangle for each pair of neighbouring offsets: a quarter fill of a square from the
      // top has offsets 0, 45 and 90, so two triangles.
      for (size_t k = 0; k + 1 < offsets.size(); ++k) {
        Vec2 p = edgePoint(offsets[k]), n = edgePoint(offsets[k + 1]);
        Vec2 pu = uvAt(p), nu = uvAt(n);
        const float xy[6] = {cx, cy, p.x, p.y, n.x, n.y};
        const float tuv[6] = {cuv.x, cuv.y, pu.x, pu.y, nu.x, nu.y};
        triangle(tex, m, xy, tuv, c);
      }
      return;
    }
    case ImageType::Simple: break;
  }
  q(r.x, r.y, r.x + r.w, r.y + r.h, uv.u0, uv.v0, uv.u1, uv.v1);
}

void SdlRenderer::drawRawImage(const RawImage& img, const Affine& m) {
  SDL_Texture* tex = img.texture ? gpu(img.texture) : white();
  if (!tex) return;
  Rect r = img.localRect();
  const Rect& uv = img.uvRect;  // from the lower-left
  // uvRect measures v from the bottom and quad() from the top, hence 1 - v: a rectangle with y = 0
  // and h = 0.25 becomes v 0.75 to 1, the lowest quarter of the picture.
  quad(tex, m, r.x, r.y, r.x + r.w, r.y + r.h, uv.x, 1 - (uv.y + uv.h), uv.x + uv.w, 1 - uv.y, img.drawnColor());
}

// Finds or makes the texture of one line of text. The pointer leads into the cache, so use it
// before a sweep can erase the entry.
SdlRenderer::TextTexture* SdlRenderer::lineTexture(bool bold, int px, int face, const std::string& line) {
  // Size and face share one number, which stays unique while face is 0 or 1: size 20 with face 1
  // is 41, size 21 with face 0 is 42.
  auto key = std::make_tuple(bold, px * 2 + face, line);
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.lastUsed = frame_;
    // A line that could not be rasterised is cached without a texture, so the failure is
    // remembered and not repeated every frame.
    return it->second.tex ? &it->second : nullptr;
  }
  TextTexture tt;
  tt.lastUsed = frame_;
  if (TTF_Font* f = fonts_.font(bold, px, face)) {
    // Rasterised in white, so one cached line serves text of different colours through the vertex
    // tint.
    if (SDL_Surface* surf = sdlLib().TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255})) {
      tt.tex = sdlLib().SDL_CreateTextureFromSurface(sdl_, surf);
      tt.w = surf->w;
      tt.h = surf->h;
      sdlLib().SDL_FreeSurface(surf);
      if (tt.tex) {
        sdlLib().SDL_SetTextureBlendMode(tt.tex, SDL_BLENDMODE_BLEND);
        sdlLib().SDL_SetTextureScaleMode(tt.tex, SDL_ScaleModeLinear);
      }
    }
  }
  auto& slot = texts_[key] = tt;
  return slot.tex ? &slot : nullptr;
}

void SdlRenderer::drawTextLines(const std::string& text, bool bold, int px, float unitsPerPx, Rect box, int hAlign,
                                int vAlign, bool wrap, const Affine& m, Color c) {
  if (text.empty()) return;
  const int face = fonts_.faceFor(text, bold);
  TTF_Font* f = fonts_.font(bold, px, face);
  if (!f) return;
  px = std::clamp(px, 4, 512);
  // The wrap width in font pixels: a box 100 units wide at 0.5 units per pixel gives 200. Without
  // wrapping 0 is passed on, so a wrapped box narrower than a pixel is raised to 1 below.
  int maxW = wrap ? static_cast<int>(std::floor(box.w / unitsPerPx)) : 0;
  auto lines = fonts_.layout(f, text, std::max(maxW, wrap ? 1 : 0));
  float skip = static_cast<float>(fonts_.lineSkip(f)) * unitsPerPx;
  float total = skip * static_cast<float>(lines.size());
  // The upper edge of the first line, with y up: in a box from 0 to 100 two lines of 20 set in the
  // middle start at 70 and end at 30. vAlign is 0 for top, 1 for middle and otherwise bottom.
  float top = vAlign == 0 ? box.y + box.h : vAlign == 1 ? box.y + box.h / 2 + total / 2 : box.y + total;
  for (const TextLine& line : lines) {
    // An empty line has no texture but still moves top down by a line.
    if (!line.text.empty())
      if (TextTexture* tt = lineTexture(bold, px, face, line.text)) {
        float w = static_cast<float>(tt->w) * unitsPerPx, h = static_cast<float>(tt->h) * unitsPerPx;
        float x = hAlign == 0 ? box.x : hAlign == 1 ? box.x + (box.w - w) / 2 : box.x + box.w - w;
        quad(tt->tex, m, x, top - h, x + w, top, 0, 0, 1, 1, c);
      }
    top -= skip;
  }
}

void SdlRenderer::drawText(const Text& t, const Affine& m) {
  if (t.text.empty() || t.fontSize <= 0) return;
  // Rasterise at the size the text covers on screen, so it stays sharp.
  float pxPerUnit = std::sqrt(m.c * m.c + m.d * m.d);
  // pxPerUnit is the length of the local y axis in pixels: font size 24 at scale 1.5 is rasterised
  // at 36 pixels.
  int px = static_cast<int>(std::lround(t.fontSize * pxPerUnit));
  if (px < 1) return;
  // The units per pixel passed on come from the clamped size, so the text keeps its extent: text
  // that covers 2 pixels is rasterised at 4 and drawn at half size.
  px = std::clamp(px, 4, 512);
  drawTextLines(t.text, t.bold, px, t.fontSize / static_cast<float>(px), t.localRect(), t.horizontalAlign(),
                t.verticalAlign(), t.wrap, m, t.drawnColor());
}

// The rectangle is in pixels with y down and (x, y) its upper left; the text is wrapped and
// centred both ways in it.
void SdlRenderer::drawLabel(const std::string& text, float px, float x, float y, float w, float h, Color c, bool bold) {
  int size = std::max(4, static_cast<int>(std::lround(px)));
  drawTextLines(text, bold, size, 1, {x, -(y + h), w, h}, 1, 1, true, pixelSpace(), c);
}

void SdlRenderer::drawItem(Engine& e, const DrawItem& item, const Affine& worldToPx) {
  (void)e;
  switch (item.kind) {
    case DrawItem::Sprite: drawSprite(*static_cast<SpriteRenderer*>(item.component), worldToPx); break;
    case DrawItem::Particles: drawParticles(*static_cast<ParticleSystem*>(item.component), worldToPx); break;
    case DrawItem::CanvasGroup:
      // Graphics are drawn in the order of the list, later ones over earlier ones; a kind that is
      // none of these three draws nothing.
      for (Graphic* g : item.graphics) {
        Affine m = worldToPx * g->object().localToWorld();
        if (auto* img = componentCast<Image>(g)) drawImage(*img, m);
        else if (auto* raw = componentCast<RawImage>(g)) drawRawImage(*raw, m);
        else if (auto* text = componentCast<Text>(g)) drawText(*text, m);
      }
      break;
  }
}

void SdlRenderer::drawGui(Engine& e) {
  Affine px = pixelSpace();
  for (const GuiDraw& d : e.gui().draws()) {
    SDL_Texture* tex = d.texture ? gpu(d.texture) : white();
    if (!tex) continue;
    // Here the uv rectangle's y is the texture's upper edge, unlike RawImage's, so it is passed on
    // without turning it over.
    quad(tex, px, d.screen.x, -(d.screen.y + d.screen.h), d.screen.x + d.screen.w, -d.screen.y, d.uv.x, d.uv.y,
         d.uv.x + d.uv.w, d.uv.y + d.uv.h, d.tint);
  }
}

// Works from the layout and ads that render() stored, so it can run after render() has let go of
// the engine.
void SdlRenderer::drawAdOverlay() {
  // Over the whole device frame: the banner in its strip, a card over everything.
  float w = static_cast<float>(frameLayout_.width), h = static_cast<float>(frameLayout_.height);
  Affine px = pixelSpace();
  auto box = [&](float x, float y, float bw, float bh, Color c) {
    quad(white(), px, x, -(y + bh), x + bw, -y, 0, 0, 1, 1, c);
  };
  const std::array<adsdk::AdOverlay, 2>& overlays = frameAds_;
  // Every banner first, then any full-screen card above all of them.
  for (const adsdk::AdOverlay& o : overlays)
    for (const auto& b : o.banners) {
      // Ad rectangles are fractions of the device frame: x = 0.1 on a frame 1000 pixels wide is
      // pixel 100.
      float x = b.rect.x * w, y = b.rect.y * h, bw = b.rect.width * w, bh = b.rect.height * h;
      box(x, y, bw, bh, {0.12f, 0.15f, 0.2f, 0.96f});
      // A stripe along the banner's upper edge, kept at least a pixel high so that it does not
      // vanish on a small banner.
      box(x, y, bw, std::max(1.0f, bh * 0.04f), {1, 0.8f, 0.3f, 1});
      drawLabel(b.label.empty() ? "Test Ad" : b.label, bh * 0.4f, x, y, bw, bh, {1, 1, 1, 1}, true);
    }
  for (const adsdk::AdOverlay& o : overlays) {
    if (!o.card) continue;
    const auto& c = *o.card;
    box(0, 0, w, h, {0.1f, 0.12f, 0.17f, 1});
    drawLabel(c.title, h * 0.05f, 0, h * 0.3f, w, h * 0.12f, {1, 1, 1, 1}, true);
    drawLabel(c.label, h * 0.035f, 0, h * 0.44f, w, h * 0.08f, {0.85f, 0.9f, 1, 1}, false);
    // Rounded up, so the last part of a second still reads 1. The earned message has to wait until
    // the countdown is over.
    if (c.countdownSeconds > 0)
      drawLabel("Reward in " + std::to_string(static_cast<int>(std::ceil(c.countdownSeconds))) + " s", h * 0.03f, 0,
                h * 0.6f, w, h * 0.06f, {1, 0.85f, 0.4f, 1}, false);
    else if (c.rewardEarned) drawLabel("Reward earned", h * 0.03f, 0, h * 0.6f, w, h * 0.06f, {0.5f, 1, 0.6f, 1}, false);
    float cx = c.closeButton.x * w, cy = c.closeButton.y * h, cw = c.closeButton.width * w, ch = c.closeButton.height * h;
    box(cx, cy, cw, ch, {0.9f, 0.9f, 0.92f, 1});
    drawLabel("X", ch * 0.7f, cx, cy, cw, ch, {0.1f, 0.1f, 0.12f, 1}, true);
  }
}

// --- frame ----------------------------------------------------------------------

void SdlRenderer::render(Engine& e) {
  // The frame number is the clock for the age of cached text and for the regular sweep at the end.
  ++frame_;
  engine_ = &e;  // for the art cache, while this frame draws
  // A scene switch released the art only the old scene used: its GPU copies go
  // before the new scene's are made.
  if (e.sceneLoadCount() != sweptAtLoad_) {
    sweptAtLoad_ = e.sceneLoadCount();
    sweep();
  }
  batchesThisFrame_ = 0;
  if (!sdl_ || !ensureTargets(e.screenWidth(), e.screenHeight())) {
    // Both ways out of render() clear engine_, so a later gpu() call from present() does not reach
    // for an engine that may be gone.
    engine_ = nullptr;
    return;
  }
  uploadAhead(e);
  // One walk of the scene gives the draw list and the canvases and buttons;
  // UI placement and button tints are brought up to date before anything is
  // drawn (neither changes what is in the list).
  DrawList& list = list_;
  buildDrawList(e, list);
  for (Canvas* c : list.canvases)
    if (c->enabled()) c->fit();
  for (Button* b : list.buttons)
    if (b->enabled()) b->refreshTint();

  ViewFrame vf = viewFrame(e);
  SDL_Color bg = sdlColor(vf.hasCamera ? vf.background : Color{0, 0, 0, 1});
  cmds_.clear();
  cmds_.push_back(step(DrawRecord::Target, view_));
  // Alpha is forced to 255, so the view starts opaque whatever alpha the camera's background has.
  cmds_.push_back(step(DrawRecord::Clear, nullptr, nullptr, {bg.r, bg.g, bg.b, 255}));
  Affine worldToPx = vf.worldToPixel();

  for (size_t i = 0; i < list.items.size();) {
    const DrawItem& item = list.items[i];
    MaskInteraction mi = item.kind == DrawItem::Sprite ? static_cast<SpriteRenderer*>(item.component)->maskInteraction
                                                       : MaskInteraction::None;
    if (mi == MaskInteraction::None) {
      drawItem(e, item, worldToPx);
      ++i;
      continue;
    }
    std::vector<const DrawItem*>& run = run_;
    run.clear();
    // Neighbouring sprites with the same mask setting share one layer pass. The run ends at the
    // first different item, because gathering sprites from further on would change the drawing
    // order. It takes in at least the current item, so the outer loop moves on.
    while (i < list.items.size() && list.items[i].kind == DrawItem::Sprite &&
           static_cast<SpriteRenderer*>(list.items[i].component)->maskInteraction == mi)
      run.push_back(&list.items[i++]);
    bool inside = mi == MaskInteraction::VisibleInsideMask;
    if (list.masks.empty()) {
      // With no masks there is nothing to hide the sprites that show outside them, so they are
      // drawn plainly without a layer.
      if (!inside)
        for (const DrawItem* r : run) drawItem(e, *r, worldToPx);
      continue;  // inside no mask: nothing shows
    }
    drawMaskRun(e, run, list.masks, inside, worldToPx);
  }
  drawGui(e);
  // Leaves SDL on its default target once the view is done.
  cmds_.push_back(step(DrawRecord::Target));
  issue(cull_);
  // Taken before composing, which also goes through flushBatch(), so the figure covers the view's
  // work alone.
  batches_ = batchesThisFrame_;
  // What the device frame shows with this view, composed when it is shown or read.
  frameLayout_ = e.device();
  frameAds_ = e.adOverlays();
  rendered_ = true;
  engine_ = nullptr;
  // This sweep waits until issue() has used the handles in cmds_. The count also catches evictions
  // that happened while the frame was drawn, and the 600-frame turn clears old text when nothing
  // else triggers a sweep.
  if (e.assets().evictions() != sweptAtEviction_ || frame_ % 600 == 0) {
    sweptAtEviction_ = e.assets().evictions();
    sweep();
  }
}

void SdlRenderer::composeFrame(SDL_Texture* target) {
  // The device frame onto the target (null: the window): black, the view in its
  // place, the ads over it all. Done when the frame is shown or read back, so it
  // costs no more than showing the view did; not part of a recorded frame
  // (DrawReplay redraws the view's work only).
  std::vector<DrawRecord>* recording = std::exchange(record_, nullptr);
  sdlLib().SDL_SetRenderTarget(sdl_, target);
  sdlLib().SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
  sdlLib().SDL_RenderClear(sdl_);
  const PixelRect& v = frameLayout_.view;
  const SDL_Rect at{v.x, v.y, viewW_, viewH_};
  sdlLib().SDL_RenderCopy(sdl_, view_, nullptr, &at);
  cmds_.clear();
  drawAdOverlay();
  // Issued without the cull, which is set up for view_ and its size, while this draws on the
  // target given here.
  issue(false);
  record_ = recording;
}

// Copies a whole render target into out as four bytes per pixel, then returns SDL to its default
// target whether or not the read worked. When it returns false, out has its size but not the
// picture.
bool SdlRenderer::readBack(SDL_Texture* tex, int w, int h, Texture& out, const char* what) {
  out.width = w;
  out.height = h;
  out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  sdlLib().SDL_SetRenderTarget(sdl_, tex);
  int rc = sdlLib().SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ABGR8888, out.rgba.data(), w * 4);
  sdlLib().SDL_SetRenderTarget(sdl_, nullptr);
  if (rc != 0) {
    if (log_) log_->error(std::string("renderer: the ") + what + " could not be read back: " + sdlLib().SDL_GetError());
    return false;
  }
  return true;
}

// Reads the view alone, without the ads or the black surround; readFrame() gives the composed
// device frame.
bool SdlRenderer::readPixels(Texture& out) {
  if (!rendered_ || !view_) return false;
  return readBack(view_, viewW_, viewH_, out, "view");
}

bool SdlRenderer::readFrame(Texture& out) {
  // The sizes come from the layout stored by render(), so rendered_ is tested before the frame
  // target is made.
  if (!rendered_ || !view_ || !ensureFrame(frameLayout_.width, frameLayout_.height)) return false;
  composeFrame(deviceFrame_);
  return readBack(deviceFrame_, deviceW_, deviceH_, out, "device frame");
}

void SdlRenderer::present() {
  // The device is the window's drawable: the frame goes one to one from its top-left.
  if (rendered_ && view_) {
    composeFrame(nullptr);
  } else {
    // Nothing has been rendered yet, or the targets were released: the window is cleared to black,
    // since the back buffer's content is undefined after a present.
    sdlLib().SDL_SetRenderTarget(sdl_, nullptr);
    sdlLib().SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    sdlLib().SDL_RenderClear(sdl_);
  }
  sdlLib().SDL_RenderPresent(sdl_);
}

}  // namespace cr
