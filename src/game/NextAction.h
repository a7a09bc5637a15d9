// What the step on the screen asks of the child, read from the scene as the
// child sees it: the piece on offer (an active object with a drag component
// and an enabled collider) and the object that takes it (a contact component
// with an enabled collider), or the button that can be tapped now (active,
// interactable, on top of every other UI target at that point, clear of the
// ad overlays, the screen not dimmed), or the spot of the world to tap.
//
// The helping hand shows this action; the autoplay's finger plays it. Both
// read the same answers here, so a hint never points where the game does
// not take a touch. Nothing here changes the scene.
//
// Pixels are game-view pixels from the top-left; world points are in world units.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/Schema.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace cr {

class Button;
class Collider;
class Engine;
class SceneObject;

namespace next {

// --- the screen ----------------------------------------------------------------
Vec2 pixelOf(const Engine& e, Vec3 world);
Vec3 worldOf(const Engine& e, Vec2 pixel);
// On an ad overlay (a banner strip or a full-screen card).
bool onAd(Engine& e, Vec2 pixel);
// An immediate-mode draw darkens the whole view (a fader more than half covering).
bool screenDimmed(Engine& e);
// A touch here would land on the world: inside the view, not on an ad, not on a UI target, not dimmed.
bool clearForWorld(Engine& e, Vec2 pixel);

// --- buttons -------------------------------------------------------------------
// The argument bound with `hook` on this button (nullptr when it calls no such hook).
const HookArg* boundArg(const Button& b, const std::string& hook);
// Active, enabled buttons whose click calls `hook`, in scene order.
std::vector<Button*> buttons(Engine& e, const std::string& hook);
// The pixel where a tap would reach this button now, if one does.
std::optional<Vec2> buttonPixel(Engine& e, Button& b);
// The first button of `hook` (with this int argument, when given) a tap reaches now.
Button* reachableButton(Engine& e, const std::string& hook, std::optional<int> arg = std::nullopt);

// --- the world -----------------------------------------------------------------
// The first active object (depth first, scene order) for which `want` holds
// (`want` only reads: it runs over the engine's kept list of active objects).
SceneObject* findActive(Engine& e, const std::function<bool(SceneObject&)>& want);
// The enabled collider of an active object, or nullptr.
Collider* liveCollider(const SceneObject& o);
Vec3 centreOf(const Collider& c);

// The first active object (in walk order) with a component T for which `want`
// holds: as findActive with `o.getComponent<T>() && want(o)`, looking only at
// the objects that have a T (the engine's kept list of them).
template <class T, class Want>
SceneObject* findActiveWith(Engine& e, Want&& want) {
  const SceneObject* last = nullptr;
  for (T* t : e.findObjectsOfType<T>()) {
    SceneObject& o = t->object();
    if (&o == last) continue;  // an object with two of them is looked at once
    last = &o;
    if (!o.isBeingDestroyed() && want(o)) return &o;
  }
  return nullptr;
}
// A piece on offer: an active object with this drag component and an enabled collider.
template <class Drag>
SceneObject* pieceOnOffer(Engine& e, const std::function<bool(SceneObject&)>& also = {}) {
  return findActiveWith<Drag>(e, [&](SceneObject& o) { return liveCollider(o) && (!also || also(o)); });
}
// The open collider of an object that takes pieces: this contact component, enabled.
template <class Taker>
Collider* takerCollider(Engine& e) {
  SceneObject* o = findActiveWith<Taker>(e, [](SceneObject& s) { return liveCollider(s) != nullptr; });
  return o ? liveCollider(*o) : nullptr;
}

bool isSpoon(const SceneObject& o);  // the mixing spoon, by its name (names::kSpoon)
// The scraper's blade: its first child with a collider.
Collider* bladeOf(SceneObject& scraper);
// The machine's on button while it waits to be pressed.
SceneObject* machineOnButton(Engine& e);
// Where the mixture lies on the plate (the centre of its stages), if it shows.
std::optional<Vec3> mixtureCentre(Engine& e);
// The ice cream of the eating step (the cup's rolls that still show), as world
// rectangles; empty before the bites count or once it is all eaten.
std::vector<Rect> iceCreamToEat(Engine& e);

// --- a run of questions ---------------------------------------------------------
class Scan;
// While one lives, the questions above on its engine share one view of the
// scene (its buttons, UI targets, camera, view frame and the UI's draw order)
// instead of each making its own: for a run of questions between two frames,
// with nothing changing the scene while it lives.
class Look {
 public:
  explicit Look(Engine& e);
  ~Look();
  Look(const Look&) = delete;
  Look& operator=(const Look&) = delete;

 private:
  std::unique_ptr<Scan> scan_;
};

// --- the action ----------------------------------------------------------------
struct Action {
  enum class Kind { None, Tap, Drag, Stir };
  Kind kind = Kind::None;
  std::string step;              // one of visit::kSteps (game/VisitSteps.h)
  SceneObject* piece = nullptr;  // Drag, Stir: the piece on offer
  Button* button = nullptr;      // Tap on a button (else a tap on the world at `to`)
  Vec3 from;                     // Drag, Stir: where to take the piece (its collider's centre)
  Vec3 to;                       // Drag: where `from` goes so the piece's working point meets its
                                 // target; Stir: the middle of the stirring; Tap: the spot
  // Same piece or button and kind: the child has not moved the step on.
  bool sameAs(const Action& o) const { return kind == o.kind && piece == o.piece && button == o.button && step == o.step; }
};

// What the screen asks for now. None while pieces move, a popup for grown-ups
// (privacy, consent, exit, rating, video offers) is open, an ad covers the
// screen or a fade darkens it.
// Whether something a grown-up answers covers the step: the fader's dark
// screen, an ad card, the grown-up check, or a popup of grown-ups' buttons
// (privacy, exit, rating, video offers, the grown-ups' corner, its break).
bool popupOpen(Engine& e);
Action expectedAction(Engine& e);

}  // namespace next
}  // namespace cr
