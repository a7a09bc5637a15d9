/*
 * Turns clip names into device handles, starts and ends voices, and records what happened as
 * events. A name passes through localClip and then clip, which caches the handle; the voice the
 * device returns stays in voices_ until stop, cut or advance removes it. advance has to run every
 * frame, because it moves a simulated device's clock and notices voices that ran out. The silent
 * device decides what is sounding by comparing its own clock with each voice's end time.
 */
#include "platform/audio/Audio.h"

#include <algorithm>

#include "platform/audio/ClipLength.h"
#include "platform/core/BoundedRecord.h"
#include "platform/core/Log.h"
#include "platform/core/WorkerPool.h"
#include "platform/core/Time.h"
#include "platform/render/Assets.h"

namespace cr {

// --- the silent device ------------------------------------------------------------

int SilentAudioDevice::loadClip(const std::filesystem::path& file) {
  // The cr:: is needed: inside the class, the member clipSeconds(int) hides the free function that
  // reads the file.
  auto seconds = cr::clipSeconds(file);
  if (!seconds) return 0;  // a file a real device could not play either
  clips_.push_back(*seconds);
  return static_cast<int>(clips_.size());
}

double SilentAudioDevice::clipSeconds(int clip) const {
  return clip > 0 && clip <= static_cast<int>(clips_.size()) ? clips_[static_cast<size_t>(clip - 1)] : 0;
}

int SilentAudioDevice::play(int clip, bool loop, float volume) {
  if (clip <= 0 || clip > static_cast<int>(clips_.size())) return 0;
  int voice = ++nextVoice_;
  // A 2-second clip started at clock 5 ends at 7. Voice numbers only go up, so an old handle does
  // not come to mean a newer voice.
  voices_[voice] = {clock_ + clipSeconds(clip), loop, volume};
  return voice;
}

bool SilentAudioDevice::playing(int voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && (it->second.loop || clock_ < it->second.ends - kTimeEpsilon);
}

void SilentAudioDevice::setVolume(int voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

float SilentAudioDevice::volume(int voice) const { return playing(voice) ? voices_.at(voice).volume : 0.0f; }

void SilentAudioDevice::advance(double seconds) {
  if (paused_) return;
  clock_ += seconds;
  // Same comparison as playing(), tolerance included, so both agree on when a one-shot is over
  // even if summed frame times land just short of its end. Looping voices stay until stop().
  std::erase_if(voices_, [&](const auto& v) { return !v.second.loop && clock_ >= v.second.ends - kTimeEpsilon; });
}

// --- the engine's sound module ------------------------------------------------------

Audio::Audio(AudioDevice& device, Assets& assets, Log& log, const Time& time)
    : device_(device), assets_(assets), log_(log), time_(time) {}

Audio::~Audio() = default;

void Audio::setVoiceLanguage(const std::string& code) {
  if (code == voiceLanguage_) return;
  voiceLanguage_ = code;
  // These choices were made for the old language. clips_ can stay, as it is keyed by the resolved
  // name, such as "es/A1".
  localClips_.clear();
  if (voiceListener_) voiceListener_(voiceLanguage_);
}

void Audio::onVoiceLanguage(std::function<void(const std::string&)> listener) {
  voiceListener_ = std::move(listener);
  if (voiceListener_) voiceListener_(voiceLanguage_);
}

// The result may refer to the argument itself, so the caller's string must outlive it. A fallback
// to the plain name is cached too, until localClips_ is cleared.
const std::string& Audio::localClip(const std::string& name) {
  if (voiceLanguage_.empty()) return name;
  auto it = localClips_.find(name);
  if (it == localClips_.end()) {
    std::string local = voiceLanguage_ + "/" + name;
    it = localClips_.emplace(name, assets_.audioFile(local).empty() ? name : local).first;
  }
  return it->second;
}

void Audio::prepare(const std::vector<std::string>& clips, WorkerPool& pool) {
  for (const auto& asked : clips) {
    const std::string& name = localClip(asked);
    if (clips_.count(name) || pending_.count(name)) continue;
    auto file = assets_.audioFile(name);
    if (file.empty()) continue;  // reported when it is played, as without preparing
    // The task captures the device pointer and a copy of the path, not this Audio; the device must
    // outlive the decode.
    const AudioDevice* device = &device_;
    pending_[name] =
        pool.submit<std::unique_ptr<AudioDevice::DecodedClip>>([device, file] { return device->decodeClip(file); });
  }
}

bool Audio::preparing() const {
  return std::any_of(pending_.begin(), pending_.end(), [](const auto& p) { return !p.second->done(); });
}

int Audio::clip(const std::string& asked) {
  const std::string& name = localClip(asked);
  // A cached 0 also returns here, so a failed clip is neither retried nor warned about again.
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  int id = 0;
  if (auto p = pending_.find(name); p != pending_.end()) {
    // Loaded ahead: taken at once (waited for if its decode is still running).
    auto task = std::move(p->second);
    pending_.erase(p);
    if (!task->done()) ++lateLoads_;
    id = device_.addClip(task->take());
  } else if (auto file = assets_.audioFile(name); !file.empty()) {
    ++lateLoads_;
    id = device_.loadClip(file);
  }
  if (!id) log_.warning("sound clip '" + name + "' is missing or unreadable");
  clips_[name] = id;
  return id;
}

void Audio::setSilencer(std::function<bool(const std::string&)> silenced) {
  silencer_ = std::move(silenced);
  // Voices are collected first because cut() erases from voices_, which would invalidate the
  // loop's iterator.
  std::vector<int> cuts;
  for (const auto& [voice, v] : voices_)
    if (this->silenced(v.object)) cuts.push_back(voice);
  for (int voice : cuts) cut(voice);
}

int Audio::play(const std::string& object, const std::string& clipName, bool loop, float volume) {
  if (silenced(object)) return 0;
  // Recorded before the clip is looked up, so a missing clip still counts as a play, though no
  // voice starts.
  record(SoundEvent::Play, object, clipName);
  int c = clipName.empty() ? 0 : clip(clipName);
  int voice = c ? device_.play(c, loop, volume) : 0;
  if (voice > 0) voices_[voice] = {object, clipName};
  return voice;
}

void Audio::stop(const std::string& object, int voice) {
  // Asked before the device stops the voice; afterwards the answer would always be no. With voice
  // 0 a Stop is still recorded, with silenced false.
  bool sounding = playing(voice);
  if (voice > 0) {
    device_.stop(voice);
    voices_.erase(voice);
  }
  record(SoundEvent::Stop, object, {}, sounding);
}

void Audio::cut(int voice) {
  if (voice <= 0) return;
  bool sounding = playing(voice);
  device_.stop(voice);
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  // Moved out before the erase, since record() needs the strings. With the entry gone, advance()
  // cannot report a second End.
  Voice v = std::move(it->second);
  voices_.erase(it);
  if (sounding) record(SoundEvent::End, v.object, v.clip);
}

bool Audio::isPlaying(const std::string& object) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const auto& v) { return v.second.object == object && device_.playing(v.first); });
}

void Audio::advance(double realSeconds) {
  device_.advance(realSeconds);
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (device_.playing(it->first)) {
      ++it;
      continue;
    }
    Voice v = std::move(it->second);
    it = voices_.erase(it);
    record(SoundEvent::End, v.object, v.clip);
  }
}

// Counts only events still held, so the number can drop when old events are trimmed or cleared.
int Audio::playCount(const std::string& object) const {
  return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const SoundEvent& e) {
    return e.kind == SoundEvent::Play && e.object == object;
  }));
}

void Audio::record(SoundEvent::Kind kind, const std::string& object, const std::string& clip, bool silenced) {
  SoundEvent e{kind, object, clip, time_.time, silenced};
  // Listeners run before the event is stored, so events() does not yet contain it when they are
  // called.
  for (auto& l : listeners_) l(e);
  appendBounded(events_, std::move(e), kEventCapacity);
}

}  // namespace cr
