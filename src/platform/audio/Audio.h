// Sound. `AudioDevice` is the backend (SDL2_mixer on desktop, silent but timed
// in headless); `Audio` is the engine module: it resolves clips from
// content/audio, plays and stops sources through the device, and records every
// play, stop and end by sound object name, with its game time, so tests and the
// trace can read them back.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cr {

class Assets;
class Log;
struct Time;
class WorkerPool;
template <class R>
class Task;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Returns a clip handle (>0) or 0 when the file cannot be used.
  virtual int loadClip(const std::filesystem::path& file) = 0;
  // Starts a clip from its start; returns a voice handle (>0) or 0.
  virtual int play(int clip, bool loop, float volume) = 0;
  virtual void stop(int voice) = 0;
  virtual bool playing(int voice) const = 0;
  virtual void setVolume(int voice, float volume) = 0;
  virtual void pauseAll() = 0;
  virtual void resumeAll() = 0;
  // Time passed for the device (the engine's real frame time, once a frame).
  // A real device plays on its own; a simulated one keeps time with it.
  virtual void advance(double /*seconds*/) {}

  // Loading in two halves, so the slow one can run on a worker: decodeClip
  // reads and decodes a file on any thread (touching nothing a playing voice
  // uses), addClip turns what it made into a clip handle on the main thread,
  // as loadClip would. The defaults keep all the work in loadClip.
  struct DecodedClip {
    virtual ~DecodedClip() = default;
    std::filesystem::path file;
  };
  virtual std::unique_ptr<DecodedClip> decodeClip(const std::filesystem::path& file) const {
    auto d = std::make_unique<DecodedClip>();
    d->file = file;
    return d;
  }
  virtual int addClip(std::unique_ptr<DecodedClip> d) { return d ? loadClip(d->file) : 0; }
};

// Plays nothing but keeps time, like a device would: each clip's length comes
// from its file's headers (ClipLength.h), a one-shot voice plays until that
// much time has passed on the device's clock, a looping one until it is
// stopped. The clock moves by advance() (the engine's real frame time) and
// stands still while paused. Headless runs, tests and the desktop's fallback
// when no sound device opens.
class SilentAudioDevice : public AudioDevice {
 public:
  int loadClip(const std::filesystem::path& file) override;
  int play(int clip, bool loop, float volume) override;
  void stop(int voice) override { voices_.erase(voice); }
  bool playing(int voice) const override;
  void setVolume(int voice, float volume) override;
  void pauseAll() override { paused_ = true; }
  void resumeAll() override { paused_ = false; }
  void advance(double seconds) override;

  double clock() const { return clock_; }
  double clipSeconds(int clip) const;  // 0 for an unknown clip
  float volume(int voice) const;       // 0 once the voice has ended
  bool paused() const { return paused_; }

 private:
  struct Voice {
    double ends;  // clock time at which a one-shot falls silent
    bool loop;
    float volume;
  };
  std::vector<double> clips_;  // clip handle = index + 1
  std::map<int, Voice> voices_;
  int nextVoice_ = 0;
  double clock_ = 0;
  bool paused_ = false;
};

// One entry of the sound record. Times are game time (the trace's clock).
struct SoundEvent {
  // Play: a sound object started (from its start). Stop: the game stopped it
  // (`silenced` when a voice of it was still sounding). End: a voice fell silent
  // without a stop: it ran to its end, was restarted, or its object went away.
  enum Kind { Play, Stop, End } kind;
  std::string object;  // the sound object's name
  std::string clip;
  double time = 0;
  bool silenced = false;
};

class Audio {
 public:
  Audio(AudioDevice& device, Assets& assets, Log& log, const Time& time);
  ~Audio();
  int clip(const std::string& name);  // 0 when missing (logged once)
  // Voice lines in another language: a clip that content/audio/<code>/ holds
  // plays from there (the sound object and its name stay the same); the others,
  // and every clip with an empty code (English), from content/audio itself.
  void setVoiceLanguage(const std::string& code);
  const std::string& voiceLanguage() const { return voiceLanguage_; }
  // Told each new voice language (the web page fetches a language's clips only when
  // it is chosen); called at once with the language of the moment.
  void onVoiceLanguage(std::function<void(const std::string& code)> listener);
  // A language's clips were added under content/audio/<code>/ after it was chosen:
  // clips are looked up again (those that played in English until now too).
  void voiceFilesAdded() { localClips_.clear(); }
  // Loads these clips ahead, decoded on `pool` where the device allows; a clip
  // asked for before its decode is done is taken at once. Nothing is recorded.
  void prepare(const std::vector<std::string>& clips, WorkerPool& pool);
  // Whether clips loading ahead are still decoding.
  bool preparing() const;
  // Clips that had to be read and decoded on the main thread when first played.
  long long loadsOnTheSpot() const { return lateLoads_; }
  int play(const std::string& object, const std::string& clipName, bool loop, float volume);
  // A rule naming the sound objects that stay silent (the player's sound
  // settings): a play of one starts no voice and is not recorded. Setting it
  // cuts the voices it silences at once. Empty: everything sounds.
  void setSilencer(std::function<bool(const std::string& object)> silenced);
  bool silenced(const std::string& object) const { return silencer_ && silencer_(object); }
  void stop(const std::string& object, int voice);
  // Silences a voice without a stop of the game (a restart, a source going away).
  void cut(int voice);
  bool playing(int voice) const { return voice > 0 && device_.playing(voice); }
  // True while any voice of the named sound object is sounding.
  bool isPlaying(const std::string& object) const;
  void setVolume(int voice, float v) {
    if (voice > 0) device_.setVolume(voice, v);
  }
  void pauseAll() { device_.pauseAll(); }
  void resumeAll() { device_.resumeAll(); }
  // Once a frame: moves the device's clock on and records the voices that ended.
  void advance(double realSeconds);

  // The recent sound events (the oldest half goes once kEventCapacity is reached).
  const std::vector<SoundEvent>& events() const { return events_; }
  static constexpr size_t kEventCapacity = 4096;
  int playCount(const std::string& object) const;
  void clearEvents() { events_.clear(); }
  void addListener(std::function<void(const SoundEvent&)> l) { listeners_.push_back(std::move(l)); }
  AudioDevice& device() { return device_; }

 private:
  struct Voice {
    std::string object, clip;
  };
  void record(SoundEvent::Kind kind, const std::string& object, const std::string& clip, bool silenced = false);
  // The clip's name under content/audio in the voice language ("es/A1"), or the name itself.
  const std::string& localClip(const std::string& name);
  AudioDevice& device_;
  Assets& assets_;
  Log& log_;
  const Time& time_;
  std::map<std::string, int> clips_;
  std::string voiceLanguage_;
  std::map<std::string, std::string> localClips_;  // by clip name, for voiceLanguage_
  std::map<std::string, std::shared_ptr<Task<std::unique_ptr<AudioDevice::DecodedClip>>>> pending_;
  long long lateLoads_ = 0;
  std::map<int, Voice> voices_;  // voices started and not yet known to be silent
  std::vector<SoundEvent> events_;
  std::vector<std::function<void(const SoundEvent&)>> listeners_;
  std::function<bool(const std::string&)> silencer_;
  std::function<void(const std::string&)> voiceListener_;
};

}  // namespace cr
