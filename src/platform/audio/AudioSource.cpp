/*
 * Ties a scene object to at most one voice in the engine's Audio, from being enabled to being
 * disabled or destroyed. play() ends the previous voice before keeping the new handle in voice_,
 * and 0 there means nothing to control. The free functions reach a source by its object's name.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"

namespace cr {

namespace {
AudioSource* soundNamed(Engine& e, const std::string& name) {
  SceneObject* o = e.find(name);
  return o ? o->getComponent<AudioSource>() : nullptr;
}
}  // namespace

void playSound(Engine& e, const std::string& name, MissingSound missing) {
  if (AudioSource* s = soundNamed(e, name)) s->play();
  else if (missing == MissingSound::Warn) e.log().warning("no sound object \"" + name + "\" in the scene; not played");
}

void stopSound(Engine& e, const std::string& name) {
  if (AudioSource* s = soundNamed(e, name)) s->stop();
}

const std::string& AudioSource::clipName() const { return clip.empty() ? object().name() : clip; }

void AudioSource::play() {
  Audio& a = engine().audio();
  a.cut(voice_);  // a restart: the earlier voice ends here
  // May be 0 when the object is silenced or its clip is missing; later volume changes and cuts
  // then do nothing.
  voice_ = a.play(object().name(), clipName(), loop, volume);
}

void AudioSource::stop() {
  engine().audio().stop(object().name(), voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const { return engine().audio().playing(voice_); }

void AudioSource::setVolume(float v) {
  volume = v;
  engine().audio().setVolume(voice_, v);
}

// With volume 0.8 and share 0.5 the voice plays at 0.4.
void AudioSource::setPlayingShare(float share) { engine().audio().setVolume(voice_, volume * share); }

void AudioSource::onEnable() {
  // Like a device's audio source: play-on-awake starts whenever the object comes alive.
  if (playOnAwake) play();
}

void AudioSource::onDisable() {
  // cut() rather than stop(), so the record shows an End, not a Stop by the game. Zeroing voice_
  // makes a second call from onDestroy harmless.
  engine().audio().cut(voice_);
  voice_ = 0;
}

void AudioSource::onDestroy() { onDisable(); }

void AudioSource::describe(Schema<AudioSource>& s) {
  s.field("clip", &AudioSource::clip);
  s.field("loop", &AudioSource::loop);
  s.field("playOnAwake", &AudioSource::playOnAwake);
  s.field("volume", &AudioSource::volume, Range::unit());
}

}  // namespace cr
