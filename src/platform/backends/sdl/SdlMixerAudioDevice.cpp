#include "platform/backends/sdl/SdlMixerAudioDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <mutex>
#include <string>

#include "platform/audio/ClipLength.h"
#include "platform/content/ContentFile.h"
#include "platform/core/Math.h"
#include "platform/core/SdlLibrary.h"

namespace cr {

namespace {
std::atomic<bool> g_open{false};
constexpr int kStartChannels = 16;
constexpr int kMaxChannels = 256;
// A voice names its slot (a mixing channel, or the music stream after them)
// and the play in it.
constexpr int kStreamSlot = kMaxChannels;

// Plays that ended, per mixing channel and on the music stream, counted by the
// mixer as a sound runs out or is halted (on its own thread, or inside a halt).
// Whether a voice still sounds is read from these without the mixer's lock,
// which its thread holds while it mixes and a clip's decode holds while it
// runs: asked every frame, the lock made frames wait for those.
std::atomic<unsigned> g_channelEnds[kMaxChannels];
std::atomic<unsigned> g_streamEnds{0};
void channelEnded(int channel) {
  if (channel >= 0 && channel < kMaxChannels) g_channelEnds[channel].fetch_add(1, std::memory_order_release);
}
void streamEnded() { g_streamEnds.fetch_add(1, std::memory_order_release); }
constexpr int kSlots = kMaxChannels + 1;
int mixVolume(float v) { return static_cast<int>(std::lround(clamp01(v) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<SdlMixerAudioDevice> SdlMixerAudioDevice::open(const std::string& driver, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<SdlMixerAudioDevice> {
    if (error) *error = why;
    return nullptr;
  };
  std::string why;
  if (!sdlApi(&why)) return fail("no sound device: " + why);
  if (g_open.exchange(true)) return fail("the sound mixer is already open in this process");
  std::lock_guard<std::mutex> setup(sdlSetupLock());  // a window may be opening on another thread
  if (!driver.empty()) sdlLib().SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
  int rc = sdlLib().SDL_InitSubSystem(SDL_INIT_AUDIO);
  if (!driver.empty()) sdlLib().SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (rc != 0) {
    g_open = false;
    return fail(std::string("no sound device: ") + sdlLib().SDL_GetError());
  }
  sdlLib().Mix_Init(MIX_INIT_OGG);
  if (sdlLib().Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::string reason = std::string("the sound mixer could not open: ") + sdlLib().SDL_GetError();
    sdlLib().Mix_Quit();
    sdlLib().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
    return fail(reason);
  }
  std::unique_ptr<SdlMixerAudioDevice> d(new SdlMixerAudioDevice());
  d->owner_.assign(static_cast<size_t>(sdlLib().Mix_AllocateChannels(kStartChannels)), 0);
  d->endsAtPlay_.assign(kMaxChannels, 0);
  sdlLib().Mix_ChannelFinished(channelEnded);
  sdlLib().Mix_HookMusicFinished(streamEnded);
  return d;
}

SdlMixerAudioDevice::~SdlMixerAudioDevice() {
  sdlLib().Mix_HaltChannel(-1);
  sdlLib().Mix_HaltMusic();
  for (auto& c : clips_) {
    if (c->chunk) sdlLib().Mix_FreeChunk(c->chunk);
    if (c->music) sdlLib().Mix_FreeMusic(c->music);
  }
  // Halted, the mixer's callback reads no clip any more; it runs on, mixing
  // silence, until the process ends.
  if (leaveOpen_) return;
  std::lock_guard<std::mutex> setup(sdlSetupLock());
  sdlLib().Mix_CloseAudio();
  sdlLib().Mix_Quit();
  sdlLib().SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_open = false;
}

std::unique_ptr<SdlMixerAudioDevice::Clip> SdlMixerAudioDevice::clipFrom(std::string bytes) {
  auto c = std::make_unique<Clip>();
  auto seconds = clipSecondsOf(bytes);
  if (seconds && *seconds >= kStreamSeconds) {
    // The stream reads the bytes as it plays: they stay with the clip, opened on the main thread.
    c->bytes = std::move(bytes);
  } else {
    SDL_RWops* in = sdlLib().SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    c->chunk = in ? sdlLib().Mix_LoadWAV_RW(in, 1) : nullptr;
    if (!c->chunk) return nullptr;
  }
  return c;
}

int SdlMixerAudioDevice::loadClip(const std::filesystem::path& file) { return addClip(decodeClip(file)); }

struct SdlMixerAudioDevice::Read : AudioDevice::DecodedClip {
  std::unique_ptr<Clip> clip;
  ~Read() override {
    if (clip && clip->chunk) sdlLib().Mix_FreeChunk(clip->chunk);
  }
};

std::unique_ptr<AudioDevice::DecodedClip> SdlMixerAudioDevice::decodeClip(const std::filesystem::path& file) const {
  auto r = std::make_unique<Read>();
  r->file = file;
  // Only a regular file within the sound cap is read (a device or a pipe would
  // never end), from memory, so the decoder sees exactly the bytes checked.
  std::string bytes, why;
  if (readRegularFile(file, caps::kSoundBytes, bytes, why) && bytes.size() <= static_cast<size_t>(INT32_MAX))
    r->clip = clipFrom(std::move(bytes));
  return r;
}

int SdlMixerAudioDevice::addClip(std::unique_ptr<DecodedClip> d) {
  auto* r = dynamic_cast<Read*>(d.get());
  if (!r || !r->clip) return 0;
  std::unique_ptr<Clip> c = std::move(r->clip);
  if (!c->bytes.empty()) {
    SDL_RWops* in = sdlLib().SDL_RWFromConstMem(c->bytes.data(), static_cast<int>(c->bytes.size()));
    c->music = in ? sdlLib().Mix_LoadMUS_RW(in, 1) : nullptr;
    if (!c->music) return 0;
  }
  clips_.push_back(std::move(c));
  return static_cast<int>(clips_.size());
}

Mix_Chunk* SdlMixerAudioDevice::chunkOf(Clip& c) {
  if (!c.chunk && !c.bytes.empty()) {
    SDL_RWops* in = sdlLib().SDL_RWFromConstMem(c.bytes.data(), static_cast<int>(c.bytes.size()));
    c.chunk = in ? sdlLib().Mix_LoadWAV_RW(in, 1) : nullptr;
  }
  return c.chunk;
}

int SdlMixerAudioDevice::freeChannel() const {
  // The first channel whose last play has ended, as the mixer itself picks one.
  for (size_t ch = 0; ch < owner_.size(); ++ch)
    if (owner_[ch] == 0 || !playing(owner_[ch])) return static_cast<int>(ch);
  return -1;
}

int SdlMixerAudioDevice::channelOf(int voice) const {
  if (voice <= 0) return -1;
  int ch = (voice - 1) % kSlots;
  if (ch >= static_cast<int>(owner_.size()) || owner_[static_cast<size_t>(ch)] != voice) return -1;
  return ch;
}

bool SdlMixerAudioDevice::holdsStream(int voice) const { return voice > 0 && voice == streamVoice_; }

bool SdlMixerAudioDevice::streaming(int voice) const {
  return holdsStream(voice) && g_streamEnds.load(std::memory_order_acquire) == streamEndsAtPlay_;
}

bool SdlMixerAudioDevice::streamed(int clip) const {
  return clip > 0 && clip <= static_cast<int>(clips_.size()) && clips_[static_cast<size_t>(clip - 1)]->music;
}

int SdlMixerAudioDevice::newVoice(int slot) {
  // The voice names its slot and the play in it, so a finished voice never
  // answers for a later sound in the same slot.
  int play = nextPlay_++;
  if (nextPlay_ >= (1 << 22)) nextPlay_ = 0;
  return play * kSlots + slot + 1;
}

int SdlMixerAudioDevice::play(int clip, bool loop, float volume) {
  if (clip <= 0 || clip > static_cast<int>(clips_.size())) return 0;
  Clip& c = *clips_[static_cast<size_t>(clip - 1)];
  if (c.music && !streaming(streamVoice_)) {
    sdlLib().Mix_VolumeMusic(mixVolume(volume));
    // Counted before the play: the stream's last end is in (it ended or was halted), this one's is not yet.
    unsigned ends = g_streamEnds.load(std::memory_order_acquire);
    if (sdlLib().Mix_PlayMusic(c.music, loop ? -1 : 1) == 0) {
      streamEndsAtPlay_ = ends;
      if (paused_) sdlLib().Mix_PauseMusic();  // a sound started in the background waits with the rest
      streamVoice_ = newVoice(kStreamSlot);
      return streamVoice_;
    }
  }
  // The stream is taken (or refused): this one is decoded whole and takes a channel.
  Mix_Chunk* chunk = chunkOf(c);
  if (!chunk) return 0;
  int ch = freeChannel();
  if (ch < 0 && static_cast<int>(owner_.size()) < kMaxChannels) {
    // Every channel is busy: add more rather than drop the sound.
    int n = std::min(kMaxChannels, static_cast<int>(owner_.size()) * 2);
    owner_.resize(static_cast<size_t>(sdlLib().Mix_AllocateChannels(n)), 0);
    ch = freeChannel();
  }
  if (ch < 0) return 0;
  // Counted before the play, so an end that comes at once is never missed.
  unsigned ends = g_channelEnds[ch].load(std::memory_order_acquire);
  if (sdlLib().Mix_PlayChannel(ch, chunk, loop ? -1 : 0) != ch) return 0;
  endsAtPlay_[static_cast<size_t>(ch)] = ends;
  sdlLib().Mix_Volume(ch, mixVolume(volume));
  if (paused_) sdlLib().Mix_Pause(ch);  // a sound started in the background waits with the rest
  int voice = newVoice(ch);
  owner_[static_cast<size_t>(ch)] = voice;
  return voice;
}

void SdlMixerAudioDevice::stop(int voice) {
  if (holdsStream(voice)) {
    sdlLib().Mix_HaltMusic();
    streamVoice_ = 0;
    return;
  }
  int ch = channelOf(voice);
  if (ch < 0) return;
  sdlLib().Mix_HaltChannel(ch);
  owner_[static_cast<size_t>(ch)] = 0;
}

bool SdlMixerAudioDevice::playing(int voice) const {
  if (holdsStream(voice)) return streaming(voice);
  int ch = channelOf(voice);
  return ch >= 0 && g_channelEnds[ch].load(std::memory_order_acquire) == endsAtPlay_[static_cast<size_t>(ch)];
}

int SdlMixerAudioDevice::soundingChannels() const { return sdlLib().Mix_Playing(-1); }

void SdlMixerAudioDevice::setVolume(int voice, float volume) {
  if (holdsStream(voice)) {
    sdlLib().Mix_VolumeMusic(mixVolume(volume));
    return;
  }
  int ch = channelOf(voice);
  if (ch >= 0) sdlLib().Mix_Volume(ch, mixVolume(volume));
}

void SdlMixerAudioDevice::pauseAll() {
  paused_ = true;
  sdlLib().Mix_Pause(-1);
  sdlLib().Mix_PauseMusic();
}

void SdlMixerAudioDevice::resumeAll() {
  paused_ = false;
  sdlLib().Mix_Resume(-1);
  sdlLib().Mix_ResumeMusic();
}

std::unique_ptr<AudioDevice> openAudioDevice(const std::function<void(const std::string&)>& warn,
                                             const std::string& driver) {
  std::string why;
  if (auto d = SdlMixerAudioDevice::open(driver, &why)) return d;
  if (warn) warn(why + "; the game runs without sound");
  return std::make_unique<SilentAudioDevice>();
}

}  // namespace cr
