// Keeps one background-music object alive across scene loads: the first
// BgSoundController to be created marks its object persistent and is kept in
// the engine's state (`keptInstance<BgSoundController>(e)`); a later one (brought by a reloaded scene) destroys its own
// object. The music itself is the object's audio source ("BGSound"); this component never plays or stops it, except to start
// it again when the music is turned back on. When the kept one wakes it applies the stored sound choices (PlaySettings.h),
// so the music, voices and effects are silent from the first frame when a grown-up turned them off. It ducks the music:
// while one of the `voiceLines` sound objects is sounding, the music's volume eases down to `duckedTo` of the volume the
// scene gave it, and back up once they are quiet, so spoken praise and cues are heard over it.
#pragma once
#include <string>
#include <vector>

#include "platform/content/Schema.h"

namespace cr {

class BgSoundController : public Component {
 public:
  // The order screen's music button, for the run: false once the child turned
  // the music off there, until turned on again. The grown-ups' "MusicOn" is
  // above it (PlaySettings.h).
  bool musicOn = true;
  static constexpr const char* kMusicObject = "BGSound";
  std::vector<std::string> voiceLines;  // sound object names, in any scene
  float duckedTo = 1.0f / 3;            // share of the music's volume while one sounds
  float duckSeconds = 0.15f;            // time to go down (and back up), real seconds

  void awake() override;
  void update() override;
  static void describe(Schema<BgSoundController>& s);

  bool ducked() const { return level_ < 1; }

 private:
  float base_ = -1;  // the music's own volume, read at the first frame
  float level_ = 1;  // 1: full, duckedTo: ducked
};

}  // namespace cr
