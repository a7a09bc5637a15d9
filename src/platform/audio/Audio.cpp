#include "platform/audio/Audio.h"

#include <algorithm>

#include "platform/core/BoundedRecord.h"
#include "platform/core/Log.h"
#include "platform/render/Assets.h"

namespace cr {

int SilentAudioDevice::play(int, bool loop, float) {
  ++voices_;
  if (loop) looping_[voices_] = true;
  return voices_;
}

int Audio::clip(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  auto file = assets_.audioFile(name);
  int id = file.empty() ? 0 : device_.loadClip(file);
  if (!id) log_.warning("sound clip '" + name + "' is missing or unreadable");
  clips_[name] = id;
  return id;
}

int Audio::play(const std::string& object, const std::string& clipName, bool loop, float volume) {
  record({SoundEvent::Play, object, clipName});
  int c = clipName.empty() ? 0 : clip(clipName);
  return c ? device_.play(c, loop, volume) : 0;
}

void Audio::stop(const std::string& object, int voice) {
  record({SoundEvent::Stop, object, {}});
  if (voice > 0) device_.stop(voice);
}

int Audio::playCount(const std::string& object) const {
  return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const SoundEvent& e) {
    return e.kind == SoundEvent::Play && e.object == object;
  }));
}

void Audio::record(SoundEvent e) {
  for (auto& l : listeners_) l(e);
  appendBounded(events_, std::move(e), kEventCapacity);
}

}  // namespace cr
