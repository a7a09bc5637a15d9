// A sound object's audio source: a clip (by name, from content/audio), loop,
// play on awake, volume. play() restarts the clip from its start.
#pragma once
#include <string>

#include "platform/content/Schema.h"

namespace cr {

class AudioSource : public Component {
 public:
  std::string clip;  // empty: the object's own name
  bool loop = false;
  bool playOnAwake = false;
  float volume = 1;

  void play();
  void stop();
  bool isPlaying() const;
  void setVolume(float v);
  // Plays the sounding voice at `share` of `volume` (ducking under another
  // sound) without changing `volume`; the next play() is at full volume again.
  void setPlayingShare(float share);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  static void describe(Schema<AudioSource>& s);

 private:
  const std::string& clipName() const;
  int voice_ = 0;
};

class Engine;

// The sound object of that exact name in the active scene (active objects
// only), played from its start or stopped. A missing sound is skipped with a
// warning in the log when played, so a child's game never stops over it;
// `Quiet` skips it without one, for a popup that opens over scenes that do
// not all hold its sound.
enum class MissingSound { Warn, Quiet };
void playSound(Engine& e, const std::string& name, MissingSound missing = MissingSound::Warn);
void stopSound(Engine& e, const std::string& name);

}  // namespace cr
