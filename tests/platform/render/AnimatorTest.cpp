// Animators playing controllers from content/animations: initial state,
// transform and colour keys, sprite frames, "next" states, triggers, speed, a
// disabled animator holding its pose, and bad controller files refused.
#include <gtest/gtest.h>

#include "platform/content/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/RenderSupport.h"

using namespace crtest;

namespace {
// Plays small controllers in a headless engine and checks state, pose and triggers after chosen
// amounts of game time. The shared controller scales its object from 0 to 1 in 0.3 s, moves on to
// a looping two-frame state, and closes on a trigger from any state. Popup puts one object with
// that controller into a scene. Tests that measure time take one step first, since an animator
// only starts in that frame and is updated from the next. The last test feeds in faulty
// controllers and expects the scene load to throw.
const char* kPopup = R"({
  "initial": "Open",
  "states": [
    {"name": "Open", "length": 0.3, "next": "Idle", "keys": {"localScale": [[0, [0, 0, 1]], [0.3, [1, 1, 1]]]}},
    {"name": "Idle", "loop": true, "fps": 10, "frames": ["a", "b"]},
    {"name": "Close", "keys": {"localScale": [[0, [1, 1, 1]], [0.25, [0, 0, 1]]],
                               "color": [[0, [1, 1, 1, 1]], [0.25, [1, 1, 1, 0]]],
                               "localRotation": [[0, 0], [0.25, 90]]}}
  ],
  "transitions": [{"from": "*", "trigger": "Close", "to": "Close"},
                  {"from": "Idle", "trigger": "Again", "to": "Open"}]
})";

// The content must be written before boot, and the scene loaded before the components can be
// found. The two raw pointers belong to the engine's objects and are good only while that scene
// lives. Since c is declared before h, the engine is destroyed before its content folder.
struct Popup {
  TempContent c;
  std::unique_ptr<cr::HeadlessRunner> h;
  cr::Animator* anim = nullptr;
  cr::SpriteRenderer* sr = nullptr;
  // The text is pasted into the Animator's JSON right after the controller, so it has to begin
  // with a comma, as in , "speed": 2.
  explicit Popup(const std::string& animatorFields = "") {
    solidArt(c, "a", 2, 2, {255, 0, 0});
    solidArt(c, "b", 2, 2, {0, 0, 255});
    c.write("animations/popup.json", kPopup);
    c.write("scenes/S.json", R"({"objects": [{"name": "Popup", "components": [
        {"type": "SpriteRenderer", "sprite": "a"},
        {"type": "Animator", "controller": "popup")" +
                                 animatorFields + "}]}]}");
    h = boot(c.dir());
    h->engine().loadSceneNow("S");
    anim = h->engine().find("Popup")->getComponent<cr::Animator>();
    sr = h->engine().find("Popup")->getComponent<cr::SpriteRenderer>();
  }
  // The controller's scale keys move x and y together, so x alone tells the scale.
  float scale() const { return anim->object().localScale().x; }
  std::string frame() const { return sr->sprite->name; }
};
}  // namespace

TEST(Animator, PlaysStatesKeysFramesAndMovesOnByNext) {
  Popup p;
  EXPECT_EQ(p.anim->currentStateName(), "Open");
  EXPECT_FLOAT_EQ(p.anim->currentStateLength(), 0.3f);
  // No frame has run yet, so the key at time 0 must have been applied during the load.
  EXPECT_FLOAT_EQ(p.scale(), 0) << "the first pose shows at once";
  p.h->step();  // starts; the first update runs in the frame after
  p.h->runGameSeconds(0.15);
  // 0.15 s is half of the 0.3 s clip, so the scale is near 0.5. The tolerance of 0.06 equals 0.018
  // s of the clip, which leaves room for time moving in whole frames.
  EXPECT_NEAR(p.scale(), 0.5f, 0.06f);
  // In all 0.35 s have now run, past the end of Open at 0.3 s.
  p.h->runGameSeconds(0.2);
  EXPECT_EQ(p.anim->currentStateName(), "Idle");
  // Idle has no scale keys, so this is the value the last key of Open left behind.
  EXPECT_FLOAT_EQ(p.scale(), 1);
  EXPECT_NEAR(p.anim->currentStateLength(), 0.2f, 1e-6f) << "two frames at 10 fps";
  // Frames alternate every 0.1 s, looping.
  std::string first = p.frame();
  // Half of the 0.2 s cycle shows the other frame, and the half after it wraps round to the first.
  p.h->runGameSeconds(0.1);
  EXPECT_NE(p.frame(), first);
  p.h->runGameSeconds(0.1);
  EXPECT_EQ(p.frame(), first);
}

TEST(Animator, TriggersMoveTheStateAtOnceOrWaitForATransition) {
  Popup p;
  p.h->step();
  p.h->runGameSeconds(0.4);
  ASSERT_EQ(p.anim->currentStateName(), "Idle");
  // The state changes inside this call, with no frame in between, because the transition from "*"
  // matches whatever state is playing.
  p.anim->setTrigger("Close");
  EXPECT_EQ(p.anim->currentStateName(), "Close") << "at once";
  EXPECT_FLOAT_EQ(p.anim->currentStateLength(), 0.25f) << "length from the last key";
  EXPECT_FALSE(p.anim->triggerSet("Close")) << "taken by the transition";
  // 0.3 s runs past the last key at 0.25 s, so scale, alpha and rotation must rest exactly on
  // their last values and not run beyond them.
  p.h->runGameSeconds(0.3);
  EXPECT_FLOAT_EQ(p.scale(), 0);
  EXPECT_FLOAT_EQ(p.sr->color.a, 0);
  EXPECT_FLOAT_EQ(p.anim->object().localRotation(), 90);
  EXPECT_EQ(p.anim->currentStateName(), "Close") << "no next state: it stays on its last pose";
  // "Again" only leaves Idle: it waits while the state is Close.
  p.anim->setTrigger("Again");
  EXPECT_TRUE(p.anim->triggerSet("Again"));
  EXPECT_EQ(p.anim->currentStateName(), "Close");
  // play() goes to a state by name without needing a transition, and returns false for a name the
  // controller does not have.
  EXPECT_TRUE(p.anim->play("Idle"));
  p.h->step();
  EXPECT_EQ(p.anim->currentStateName(), "Open") << "the waiting trigger is taken in Idle";
  EXPECT_FALSE(p.anim->play("Nowhere"));
}

TEST(Animator, SpeedDisableAndEnableAgain) {
  Popup fast(R"(, "speed": 2)");
  // The reported length takes speed into account: 0.3 s at speed 2 lasts 0.15 s, so 0.16 s is
  // enough to reach Idle.
  EXPECT_FLOAT_EQ(fast.anim->currentStateLength(), 0.15f);
  fast.h->step();
  fast.h->runGameSeconds(0.16);
  EXPECT_EQ(fast.anim->currentStateName(), "Idle");

  Popup p;
  p.h->step();
  p.h->runGameSeconds(0.15);
  float held = p.scale();
  p.anim->setEnabled(false);
  p.h->runGameSeconds(0.5);
  EXPECT_FLOAT_EQ(p.scale(), held) << "a disabled animator holds its pose";
  // Close could be entered from any state, so only the disabled animator can be what holds this
  // trigger back.
  p.anim->setTrigger("Close");
  EXPECT_EQ(p.anim->currentStateName(), "Open") << "a disabled animator keeps the trigger for later";
  p.anim->setEnabled(true);
  EXPECT_EQ(p.anim->currentStateName(), "Close") << "enabled again: the initial state, then the waiting trigger";
}

TEST(Animator, BadControllersAreRefusedWhenTheSceneLoads) {
  struct Case {
    const char* file;  // content/animations/bad.json; nullptr: no file
    const char* expect;
  } cases[] = {
      {nullptr, "no animator controller 'bad'"},
      {"{\"states\": [", "bad.json"},
      {R"({"states": []})", "at least one state"},
      {R"({"states": [{"name": "A", "lenght": 1}]})", "state 'A': unknown field 'lenght'"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "state 'A': named twice"},
      {R"({"states": [{"name": "A", "next": "B"}]})", "state 'A'.next: no such state"},
      {R"({"states": [{"name": "A"}], "initial": "B"})", "initial: no such state"},
      {R"({"states": [{"name": "A"}], "transitions": [{"trigger": "T", "to": "B"}]})", "transitions[0].to: no state 'B'"},
      {R"({"states": [{"name": "A", "frames": ["missing"]}]})", "state 'A'.frames: no sprite 'missing'"},
      {R"({"states": [{"name": "A", "keys": {"wobble": [[0, 1]]}}]})", "unknown key 'wobble'"},
      {R"({"states": [{"name": "A", "keys": {"localScale": [[0.5, [1, 1]], [0.2, [0, 0]]]}}]})",
       "key times must not go back"},
      {R"({"states": [{"name": "A", "keys": {"color": [[0, [1, 1]]]}}]})", "value needs 3 to 4 numbers"},
  };
  // Each case gets its own folder and engine, so nothing read for one controller can hide the
  // fault in the next.
  for (const Case& k : cases) {
    TempContent c;
    if (k.file) c.write("animations/bad.json", k.file);
    c.write("scenes/S.json", R"({"objects": [{"name": "X", "components": [{"type": "Animator", "controller": "bad"}]}]})");
    auto h = boot(c.dir());
    try {
      // The load has to throw; going on to the next line is the failure. Only ContentError is
      // caught, so another kind of exception fails the test as well.
      h->engine().loadSceneNow("S");
      ADD_FAILURE() << "loaded: " << (k.file ? k.file : "(no file)");
    } catch (const cr::ContentError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(k.expect), std::string::npos) << what;
      // The message must also say which component and field named the controller, not just what is
      // wrong inside it.
      EXPECT_NE(what.find("component 'Animator', field 'controller'"), std::string::npos) << what;
    }
  }
}
