// Sound through SDL2_mixer: short clips are decoded whole (ogg or wav) and each
// play takes a free mixing channel (more are added when all are busy); a long
// clip (the music) keeps only its file's bytes and plays on the mixer's music
// stream, decoded as it sounds, so opening a scene does not wait for seconds of
// sound to be decoded. A long clip played while the stream is taken by another
// is decoded whole then and takes a channel like a short one. Loops repeat
// until stopped, volume is per voice, and pauseAll / resumeAll hold and release
// every voice (the app going to the background). Whether a voice still sounds
// is answered without waiting for the mixer's lock. Only one device can be open
// per process (the mixer is a process-wide thing). openAudioDevice() gives this
// device, or a silent one when no sound device can be opened, so the game
// always runs.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace cr {

class SdlMixerAudioDevice : public AudioDevice {
 public:
  // Opens the mixer on SDL's audio driver (`driver` empty: SDL's choice or the
  // SDL_AUDIODRIVER variable). Returns nullptr with the reason in `error`.
  static std::unique_ptr<SdlMixerAudioDevice> open(const std::string& driver = {}, std::string* error = nullptr);
  ~SdlMixerAudioDevice() override;
  SdlMixerAudioDevice(const SdlMixerAudioDevice&) = delete;
  SdlMixerAudioDevice& operator=(const SdlMixerAudioDevice&) = delete;

  int loadClip(const std::filesystem::path& file) override;
  // A short clip is decoded on the worker; a long one only has its bytes read there.
  std::unique_ptr<DecodedClip> decodeClip(const std::filesystem::path& file) const override;
  int addClip(std::unique_ptr<DecodedClip> d) override;
  int play(int clip, bool loop, float volume) override;
  void stop(int voice) override;
  bool playing(int voice) const override;
  void setVolume(int voice, float volume) override;
  void pauseAll() override;
  void resumeAll() override;

  bool paused() const { return paused_; }
  int channelCount() const { return static_cast<int>(owner_.size()); }
  int soundingChannels() const;  // channels playing now (paused ones count)
  // For the end of the process: the destructor then stops every voice and frees
  // the clips but leaves the device itself to the process's exit, instead of
  // closing it, which waits for SDL's mixing thread to play out and drain up to
  // three buffers (~70 ms that nobody hears). No device opens again after it.
  void leaveOpenForExit() { leaveOpen_ = true; }
  bool streaming(int voice) const;  // the voice plays on the music stream
  bool streamed(int clip) const;    // the clip is kept undecoded, for the stream

  // Clips at least this long are streamed rather than decoded at load.
  static constexpr double kStreamSeconds = 8.0;

 private:
  struct Clip {
    Mix_Chunk* chunk = nullptr;   // decoded whole (short clips; a long one only when it needs a channel)
    _Mix_Music* music = nullptr;  // long clips: read from `bytes` as they play
    std::string bytes;            // a long clip's file, kept for the stream and a later decode
  };
  SdlMixerAudioDevice() = default;
  struct Read;  // a file read (and a short one decoded), for addClip
  // The clip made from a file's bytes (decoding a short one): any thread; null when unusable.
  static std::unique_ptr<Clip> clipFrom(std::string bytes);
  int channelOf(int voice) const;  // -1 when the voice no longer holds a channel
  int freeChannel() const;         // -1 when every channel sounds
  bool holdsStream(int voice) const;
  Mix_Chunk* chunkOf(Clip& c);
  int newVoice(int slot);
  std::vector<std::unique_ptr<Clip>> clips_;  // clip handle = index + 1
  std::vector<int> owner_;                    // voice holding each channel (0: none)
  int streamVoice_ = 0;                       // voice on the music stream (0: none)
  std::vector<unsigned> endsAtPlay_;          // each channel's count of ends when its voice started
  unsigned streamEndsAtPlay_ = 0;             // the stream's, when its voice started
  int nextPlay_ = 0;
  bool paused_ = false;
  bool leaveOpen_ = false;
};

// The sound device for the desktop: SDL2_mixer, or a silent device when the
// mixer cannot open (the reason goes to `warn`).
std::unique_ptr<AudioDevice> openAudioDevice(const std::function<void(const std::string&)>& warn = {},
                                             const std::string& driver = {});

}  // namespace cr
