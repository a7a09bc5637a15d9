// Sound. `AudioDevice` is the backend (SDL2_mixer on desktop, silent in
// headless); `Audio` is the engine module: it resolves clips from content/audio,
// plays and stops sources through the device, and records every play and stop
// by sound object name so tests and the trace can read them back.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace cr {

class Assets;
class Log;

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
};

// Plays nothing; voices count as playing until stopped (loops) or for no time (one-shots).
class SilentAudioDevice : public AudioDevice {
 public:
  int loadClip(const std::filesystem::path&) override { return ++clips_; }
  int play(int, bool loop, float) override;
  void stop(int voice) override { looping_.erase(voice); }
  bool playing(int voice) const override { return looping_.count(voice) > 0; }
  void setVolume(int, float) override {}
  void pauseAll() override {}
  void resumeAll() override {}

 private:
  int clips_ = 0, voices_ = 0;
  std::map<int, bool> looping_;
};

struct SoundEvent {
  enum Kind { Play, Stop } kind;
  std::string object;  // the sound object's name
  std::string clip;
};

class Audio {
 public:
  Audio(AudioDevice& device, Assets& assets, Log& log) : device_(device), assets_(assets), log_(log) {}
  int clip(const std::string& name);  // 0 when missing (logged once)
  int play(const std::string& object, const std::string& clipName, bool loop, float volume);
  void stop(const std::string& object, int voice);
  bool playing(int voice) const { return voice > 0 && device_.playing(voice); }
  void setVolume(int voice, float v) { if (voice > 0) device_.setVolume(voice, v); }
  void pauseAll() { device_.pauseAll(); }
  void resumeAll() { device_.resumeAll(); }

  // The recent sound events (the oldest half goes once kEventCapacity is reached).
  const std::vector<SoundEvent>& events() const { return events_; }
  static constexpr size_t kEventCapacity = 4096;
  int playCount(const std::string& object) const;
  void clearEvents() { events_.clear(); }
  void addListener(std::function<void(const SoundEvent&)> l) { listeners_.push_back(std::move(l)); }
  AudioDevice& device() { return device_; }

 private:
  void record(SoundEvent e);
  AudioDevice& device_;
  Assets& assets_;
  Log& log_;
  std::map<std::string, int> clips_;
  std::vector<SoundEvent> events_;
  std::vector<std::function<void(const SoundEvent&)>> listeners_;
};

}  // namespace cr
