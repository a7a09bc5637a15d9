// The autoplay's finger: what a child can see on the screen and do with one
// finger. It finds buttons by what they are bound to do, pieces by the
// collider that is offered, targets by the objects that take a piece, and
// works out the screen pixel where a touch would land on each (these reads
// are the game's own, in game/NextAction.h, which the helping hand shows
// from too); then it taps,
// presses, drags and releases through the headless runner, so every touch goes
// through the real input path (ad overlays first, then UI, then colliders).
// It never calls a game method: it reads the scene and moves the pointer.
//
// Every frame it steps goes through frame(), which runs the owner's per-frame
// hook (the autoplay closes ad cards and enforces its time bound there).
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/Schema.h"
#include "platform/core/Math.h"

namespace cr {
class HeadlessRunner;
class Engine;
class Button;
class Collider;
class SceneObject;
}  // namespace cr

namespace cr::app {

class Finger {
 public:
  explicit Finger(HeadlessRunner& runner);

  HeadlessRunner& runner() { return runner_; }
  Engine& engine();

  // Called after every frame this finger steps.
  void setFrameHook(std::function<void()> hook) { hook_ = std::move(hook); }
  // One frame of the game, then the hook.
  void frame();
  long long frames() const { return frames_; }

  // --- buttons ---------------------------------------------------------------
  // Active, enabled buttons whose click calls `hook` (as bound in the scene), in scene order.
  std::vector<Button*> buttons(const std::string& hook);
  // The argument bound with `hook` on this button (nullptr when it calls no such hook).
  static const HookArg* boundArg(const Button& b, const std::string& hook);
  // The pixel (game view, from the top-left) where a tap would reach this
  // button now: interactable, on top of every other UI target there, and clear
  // of the ad overlays, the screen not dimmed. Only once the button has stood still for a few frames
  // (popups and bars slide in first); nothing while it moves or is covered.
  std::optional<Vec2> reach(Button& b);
  // The first of `hook`'s buttons that reach() accepts now, with its pixel.
  std::optional<std::pair<Button*, Vec2>> reachAny(const std::string& hook);

  // --- the world -------------------------------------------------------------
  // Pixel of a world point through the main camera.
  Vec2 pixelOf(Vec3 world) const;
  Vec3 worldOf(Vec2 pixel) const;
  // Whether a touch at this pixel would land on the world (inside the view, not
  // on an ad overlay, not on a UI target, the screen not dimmed).
  bool clearForWorld(Vec2 pixel);
  // Whether this pixel is on an ad overlay (banner strip or full-screen card).
  bool onAd(Vec2 pixel) const;
  // Whether an immediate-mode draw darkens the whole view (a fader more than
  // half covering): the child cannot see what to touch and waits.
  bool screenDimmed() const;
  // Centre of a collider's world bounds.
  static Vec3 centreOf(const Collider& c);
  // The enabled collider of an active object, or nullptr.
  static Collider* liveCollider(const SceneObject& o);

  // --- touches ---------------------------------------------------------------
  // Press, one frame, release, one frame.
  void tap(Vec2 pixel);
  // Presses the piece's collider where the touch reaches it and returns what
  // the press picked up after one frame: the piece, or another object that
  // `alsoFine` accepts (the top note of a stack, say). Nothing, with nothing
  // held, when no point of it could be pressed.
  SceneObject* press(SceneObject& piece, const std::function<bool(SceneObject&)>& alsoFine = {});
  // Runs before every press this finger makes (tap or press).
  void setTouchHook(std::function<void()> hook) { touchHook_ = std::move(hook); }
  bool holding() const { return holding_; }
  // While holding: moves the pointer to `pixel` over `frames` frames (one move a frame).
  void moveTo(Vec2 pixel, int frames);
  void release();
  Vec2 pointer() const;

 private:
  struct Seen {
    long long frame = -1;
    Vec2 pixel;
    int count = 0;
  };
  std::optional<Vec2> reachNow(Button& b);
  HeadlessRunner& runner_;
  std::function<void()> hook_;
  std::function<void()> touchHook_;
  long long frames_ = 0;
  bool holding_ = false;
  std::map<const Button*, Seen> seen_;
};

}  // namespace cr::app
