// The helping hand: when the child has made no progress for `idleSeconds`
// (the step's expected action has stayed the same and nothing was touched),
// a hand shows the action the step expects (see NextAction.h): it takes the
// piece and carries it to its target for a drag, stirs round the plate for
// the mixing, taps on the button or spot for a tap. It plays that again every
// `repeatSeconds` and disappears at the first touch. After `cueSeconds`
// without progress the step's spoken cue plays, once per expected action; a
// popup that opens over the step hides the hand and stops a cue still sounding.
//
// One per scene, placed by content; `hand` is its child with the hand sprite
// (finger tip at the pivot). The hand takes no touches: it has no collider
// and is not a UI target.
#pragma once
#include <algorithm>
#include <string>

#include "game/NextAction.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Schema.h"

namespace cr {

class HelpingHand : public Component {
 public:
  Ref<SceneObject> hand;
  float idleSeconds = 5;    // without progress before the hand shows
  float repeatSeconds = 3;  // one showing of the action, then it starts again
  float cueSeconds = 10;    // without progress before the spoken cue
  std::string tapCue;       // sound objects of the spoken cues, by kind of action
  std::string dragCue;
  std::string stirCue;

  void start() override;
  void update() override;
  static void describe(Schema<HelpingHand>& s);

  // Shows the hand from the next frame on, as if the child had waited
  // `idleSeconds` (a try that went wrong); the spoken cue keeps its own time.
  void showNow() { idle_ = std::max(idle_, idleSeconds); }

  bool showing() const { return showing_; }
  const next::Action& action() const { return action_; }

 private:
  void hide();
  // Puts the hand where the action has it `t` seconds into one showing.
  void pose(float t);
  // Moves the hand the least that shows all of it inside the camera's view.
  void keepInView();
  next::Action action_;
  float idle_ = 0;
  bool cued_ = false;
  Ref<AudioSource> cueSound_;  // the cue played last
  bool showing_ = false;
  float baseScale_ = 1;
};

}  // namespace cr
