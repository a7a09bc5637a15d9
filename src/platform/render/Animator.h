// Plays an animator controller (see AnimatorController.h) on its object: sprite
// frames go to the object's sprite renderer or UI image, transform keys to its
// local transform, colour keys to the renderer's or graphic's colour. Game time
// drives it, times `speed`; a disabled animator holds its pose. Each time the
// animator is enabled it starts again from the initial state. A trigger moves
// the state at once when a transition takes it (so the length read right after
// is the new state's); a trigger no transition takes stays set until one does.
#pragma once
#include <set>
#include <string>

#include "platform/content/Schema.h"
#include "platform/render/AnimatorController.h"

namespace cr {

template <>
struct FieldTraits<AnimatorControllerRef> {
  static void load(AnimatorControllerRef& out, const json& v, LoadContext& ctx);
  static void remap(AnimatorControllerRef&, const RemapTable&) {}
};

class Animator : public Component {
 public:
  AnimatorControllerRef controller;
  float speed = 1;

  void setTrigger(const std::string& name);
  void resetTrigger(const std::string& name) { triggers_.erase(name); }
  bool triggerSet(const std::string& name) const { return triggers_.count(name) > 0; }
  // Enters a state by name now; false (and no change) when there is none.
  bool play(const std::string& state);
  // The current state's length in seconds (layer 0 is the only layer); 0 with no controller.
  float currentStateLength(int layer = 0) const;
  std::string currentStateName() const;
  float stateTime() const { return time_; }

  void onEnable() override;
  void update() override;
  // Moves the animation on by dt seconds of game time and applies the pose.
  void advance(float dt);
  static void describe(Schema<Animator>& s);

 private:
  const AnimatorState* state() const;
  void enter(int index);
  bool takeTriggers();
  void applyPose();
  int state_ = -1;
  float time_ = 0;
  std::set<std::string> triggers_;
};

}  // namespace cr
