/*
 * Each frame eases a level between full and ducked, then multiplies it by one remembered base
 * volume, so repeated ducking never compounds. Frames with an unchanged level set nothing.
 */
#include "shell/BgSoundController.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Persistent.h"
#include "shell/PlaySettings.h"

namespace cr {

void BgSoundController::awake() {
  if (!keepFirstInstance(*this)) return;
  play::applySound(engine(), false);  // its own source starts as it is enabled
}

void BgSoundController::update() {
  auto* music = object().getComponent<AudioSource>();
  if (!music) return;
  if (base_ < 0) base_ = music->volume;
  const Audio& audio = engine().audio();
  const bool speaking =
      std::any_of(voiceLines.begin(), voiceLines.end(), [&](const std::string& v) { return audio.isPlaying(v); });
  const float target = speaking ? duckedTo : 1.0f;
  // Crosses the whole gap in duckSeconds: with duckedTo 1/3 and 0.15 s, a 0.015 s frame moves the
  // level about 0.067, so ten frames. Zero seconds gives 1, an immediate jump.
  const float step = duckSeconds > 0 ? engine().time().unscaledDeltaTime * (1 - duckedTo) / duckSeconds : 1;
  const float next = level_ < target ? std::min(target, level_ + step) : std::max(target, level_ - step);
  if (next == level_) return;
  level_ = next;
  music->setVolume(base_ * level_);
}

void BgSoundController::describe(Schema<BgSoundController>& s) {
  s.field("voiceLines", &BgSoundController::voiceLines);
  s.field("duckedTo", &BgSoundController::duckedTo, Range::between(0, 1));
  s.field("duckSeconds", &BgSoundController::duckSeconds, Range::between(0, 10));
}

}  // namespace cr
