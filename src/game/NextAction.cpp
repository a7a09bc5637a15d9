#include "game/NextAction.h"

#include <algorithm>
#include <string_view>

#include "eating/Eating.h"
#include "game/VisitSteps.h"
#include "game/WorkshopStep.h"
#include "machine/IceCreamMaking.h"
#include "order/CashCounterCollision.h"
#include "platform/adsdk/PrimaryAdSdk.h"
#include "platform/adsdk/SecondAdSdk.h"
#include "platform/core/Engine.h"
#include "platform/input/UiPointerTarget.h"
#include "platform/net/UrlGate.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UiRaycast.h"
#include "process/IceCreamMakingProcess.h"
#include "shell/CashDrag.h"
#include "shell/ShellNames.h"

namespace cr::next {

namespace {

// Points of a rectangle to try, as fractions of its width and height: the
// centre first, then further out.
constexpr Vec2 kSpots[] = {{0.5f, 0.5f},  {0.5f, 0.3f},  {0.5f, 0.7f}, {0.3f, 0.5f}, {0.7f, 0.5f},
                           {0.3f, 0.3f},  {0.7f, 0.3f},  {0.3f, 0.7f}, {0.7f, 0.7f}, {0.5f, 0.15f},
                           {0.5f, 0.85f}, {0.15f, 0.5f}, {0.85f, 0.5f}};

// Popups a grown-up answers (privacy, consent, exit, rating, video offers,
// the grown-ups' corner and its break picture): while one is open the child
// is not shown what to tap.
constexpr std::string_view kGrownUpHooks[] = {"PrivacyOkay",
                                              "Accept",
                                              "Decline",
                                              "btnOk",
                                              "btnYesClicked",
                                              "btnNoClicked",
                                              "SendButtonClick",
                                              "NotNowButton",
                                              "NeverButton",
                                              "StarClicked",
                                              "LaterButtonClick",
                                              "YesButtonClick",
                                              "NoButtonClick",
                                              "btnRateUsEventClick",
                                              "btnLaterEventClick",
                                              "YesPressed",
                                              "NoPressed",
                                              "OkButtonPressedForRewardedVideoNotAvailable",
                                              "OKButtonPressedForNoInternet",
                                              "Toggle",
                                              "Choose",
                                              "HideAdsNote",
                                              "ForgetYes",
                                              "HideHomeScreenHowTo",
                                              "EndBreak"};

}  // namespace

// While an action is worked out nothing changes the scene, so the buttons, UI
// targets, camera and view frame are kept for the whole question, and the UI
// hit tests share one draw list. The question is asked every frame. (The
// active objects and the components by type come from the engine's lists,
// kept between changes of the scene's structure.)
class Scan {
 public:
  // Remembers the scan that was current, so scans can nest. They must end in the reverse order of
  // their creation and on the same thread, or the pointer put back would be the wrong one.
  explicit Scan(Engine& e) : engine_(&e), view_(e), hits_(e), outer_(current_) { current_ = this; }
  ~Scan() { current_ = outer_; }
  Scan(const Scan&) = delete;
  Scan& operator=(const Scan&) = delete;

  // The scan under way on this engine, or nullptr.
  static Scan* of(const Engine& e) { return current_ && current_->engine_ == &e ? current_ : nullptr; }

  // Searches on the first call and keeps the result. The optional tells "not searched yet" from
  // "searched, none found", so an empty result is not looked up again. The reference holds as long
  // as the scan lives.
  template <class T>
  const std::vector<T*>& all(std::optional<std::vector<T*>>& kept) {
    if (!kept) kept = engine_->findObjectsOfType<T>();
    return *kept;
  }
  // A separate flag marks the lookup as done, so a scene without a main camera is also asked just
  // once.
  Camera* camera() {
    if (!cameraFound_) camera_ = engine_->mainCamera(), cameraFound_ = true;
    return camera_;
  }

  // As the engine's findObjectsOfType / mainCamera, from the scan when there is one.
  static const std::vector<Button*>& buttons(Engine& e, std::vector<Button*>& fresh) {
    // Without a scan the result is stored in the caller's `fresh`, and the returned reference
    // points into it, so `fresh` must outlive the use of the list.
    Scan* s = of(e);
    return s ? s->all(s->buttons_) : (fresh = e.findObjectsOfType<Button>());
  }
  static const std::vector<UiPointerTarget*>& targets(Engine& e, std::vector<UiPointerTarget*>& fresh) {
    Scan* s = of(e);
    return s ? s->all(s->targets_) : (fresh = e.findObjectsOfType<UiPointerTarget>());
  }
  static Camera* camera(const Engine& e) {
    Scan* s = of(e);
    return s ? s->camera() : e.mainCamera();
  }

 private:
  Engine* engine_;
  // Both batches work by being alive: they are built with the scan, not called afterwards, and end
  // with it.
  ViewFrameBatch view_;
  UiRaycastBatch hits_;
  Scan* outer_;
  std::optional<std::vector<Button*>> buttons_;
  std::optional<std::vector<UiPointerTarget*>> targets_;
  Camera* camera_ = nullptr;
  bool cameraFound_ = false;
  static thread_local Scan* current_;
};
thread_local Scan* Scan::current_ = nullptr;

// Scan is only declared in the header, so the constructor and the destructor, which deletes it,
// must be defined here, where the type is complete.
Look::Look(Engine& e) : scan_(std::make_unique<Scan>(e)) {}
Look::~Look() = default;

namespace {

// Reachability is not asked: one active button with such a hook is enough, even when something
// covers it or it is not interactable.
bool grownUpPopupOpen(Engine& e) {
  std::vector<Button*> fresh;
  for (Button* b : Scan::buttons(e, fresh)) {
    if (!b->isActiveAndEnabled()) continue;
    // A button bound to any of the hooks (boundArg for each, without a string made per hook).
    for (const HookCall& call : b->onClick.calls())
      if (call.hook)
        for (std::string_view hook : kGrownUpHooks)
          if (call.hook->name == hook) return true;
  }
  return false;
}

// The pixel is dereferenced unchecked, so `b` must have just come from reachableButton, with no
// change to the scene in between.
Action tapOn(Engine& e, const char* step, Button& b) {
  Action a;
  a.kind = Action::Kind::Tap;
  a.step = step;
  a.button = &b;
  a.to = worldOf(e, *buttonPixel(e, b));
  return a;
}

// A drag of `piece` (taken at its collider's centre) that brings its point
// `working` onto `target`.
Action dragOf(Engine& e, const char* step, SceneObject& piece, Vec3 working, Vec3 target) {
  // The whole piece shifts by target minus working. With the piece taken at (1, 0), its blade at
  // (1, -2) and the target at (4, 3), the shift is (3, 5) and `to` is (4, 5), which puts the blade
  // on the target. Only the starting point has to be clear for a touch; if it is not, the result
  // is no action.
  Action a;
  Collider* c = liveCollider(piece);
  a.kind = Action::Kind::Drag;
  a.step = step;
  a.piece = &piece;
  a.from = c ? centreOf(*c) : piece.position();
  a.to = a.from + (target - working);
  a.from.z = a.to.z = 0;
  if (!clearForWorld(e, pixelOf(e, a.from))) return {};
  return a;
}

Action eatingAction(Engine& e) {
  Eating* eating = e.findObjectOfType<Eating>();
  if (Button* b = reachableButton(e, "SelectionBtn"); b && eating->eatenUp()) return tapOn(e, visit::kEating, *b);
  std::vector<Rect> food = iceCreamToEat(e);
  if (!eating->bite || food.empty()) return {};
  // The middle of the biggest piece left.
  auto big = std::max_element(food.begin(), food.end(), [](const Rect& a, const Rect& b) { return a.w * a.h < b.w * b.h; });
  Action a;
  a.kind = Action::Kind::Tap;
  a.step = visit::kEating;
  a.to = {big->x + big->w / 2, big->y + big->h / 2, 0};
  if (!clearForWorld(e, pixelOf(e, a.to))) return {};
  return a;
}

// Decoration: once something is chosen, on to eating; else a choice of the
// open panel; else a tab.
Action decorationAction(Engine& e) {
  if (Button* b = reachableButton(e, "nextButtonClickEvent", 2)) return tapOn(e, visit::kDecoration, *b);
  for (const char* hook : visit::kChoiceHooks)
    if (Button* b = reachableButton(e, hook)) return tapOn(e, visit::kDecoration, *b);
  if (Button* b = reachableButton(e, "decorationSelectionEventClick")) return tapOn(e, visit::kDecoration, *b);
  return {};
}

// The machine's on button is tapped on the world.
Action machineTap(Engine& e, SceneObject& on) {
  Action a;
  a.kind = Action::Kind::Tap;
  a.step = visit::kMachine;
  a.piece = &on;
  a.to = centreOf(*liveCollider(on));
  if (!clearForWorld(e, pixelOf(e, a.to))) return {};
  return a;
}

// The action of the workshop's step that can be played now (game/WorkshopStep.h).
Action workshopAction(Engine& e) {
  const WorkshopStep s = workshopStep(e, StepSigns::Playable);
  if (!s.step) return {};
  const std::string_view step = s.step;
  if (step == visit::kEating) return eatingAction(e);
  if (step == visit::kDecoration) return decorationAction(e);
  if (step == visit::kTopping) return tapOn(e, visit::kTopping, *s.button);
  if (step == visit::kScraping)
    return dragOf(e, visit::kScraping, *s.piece, centreOf(*bladeOf(*s.piece)), centreOf(*s.taker));
  if (step == visit::kMixing) {
    Action a = dragOf(e, visit::kMixing, *s.piece, s.piece->position(), *mixtureCentre(e));
    if (a.kind == Action::Kind::Drag) a.kind = Action::Kind::Stir;
    return a;
  }
  if (!s.taker) return machineTap(e, *s.piece);  // the machine's on button
  // The cup, or the machine: the piece's collider onto the taker's.
  return dragOf(e, s.step, *s.piece, centreOf(*liveCollider(*s.piece)), centreOf(*s.taker));
}

}  // namespace

// --- the screen ----------------------------------------------------------------

Vec2 pixelOf(const Engine& e, Vec3 world) {
  // The camera counts y from the bottom and pixels count from the top, hence the flip: in a view
  // 800 high, screen y 200 becomes pixel y 600. Without a camera the answer is the top-left
  // corner.
  Camera* cam = Scan::camera(e);
  if (!cam) return {0, 0};
  Vec3 s = cam->worldToScreen(world);
  return {s.x, static_cast<float>(e.screenHeight()) - s.y};
}

Vec3 worldOf(const Engine& e, Vec2 pixel) {
  Camera* cam = Scan::camera(e);
  if (!cam) return {};
  Vec3 w = cam->screenToWorld({pixel.x, static_cast<float>(e.screenHeight()) - pixel.y, 0});
  return {w.x, w.y, 0};
}

bool onAd(Engine& e, Vec2 pixel) {
  // While the grown-up check asks it is on top of the ads too (the input gives it the touch).
  if (const net::UrlGate* gate = e.urlGateIfMade(); gate && gate->asking()) return false;
  const float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
  adsdk::ScreenPoint p{w > 0 ? pixel.x / w : 0, h > 0 ? pixel.y / h : 0};
  for (const adsdk::AdSurface* s :
       {static_cast<const adsdk::AdSurface*>(&e.primaryAds()), static_cast<const adsdk::AdSurface*>(&e.secondAds())}) {
    adsdk::AdOverlay o = s->overlay();
    if (o.card) return true;
    for (auto& b : o.banners)
      if (b.rect.contains(p)) return true;
  }
  return false;
}

bool screenDimmed(Engine& e) {
  const float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
  // The draw must reach all four edges and have an alpha above one half; a smaller panel, or a
  // fade at exactly 0.5, does not count. Its colour is not looked at.
  for (const GuiDraw& d : e.gui().draws())
    if (d.tint.a > 0.5f && d.screen.x <= 0 && d.screen.y <= 0 && d.screen.x + d.screen.w >= w &&
        d.screen.y + d.screen.h >= h)
      return true;
  return false;
}

bool clearForWorld(Engine& e, Vec2 pixel) {
  const float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
  // The right and bottom edges are outside: in a view 1080 wide, x 1079 passes and 1080 does not.
  if (pixel.x < 0 || pixel.y < 0 || pixel.x >= w || pixel.y >= h || onAd(e, pixel) || screenDimmed(e)) return false;
  std::optional<Scan> own;
  if (!Scan::of(e)) own.emplace(e);
  // UI hit tests take y from the bottom, so the pixel is flipped back.
  Vec2 screen{pixel.x, h - pixel.y};
  std::vector<UiPointerTarget*> fresh;
  for (UiPointerTarget* t : Scan::targets(e, fresh)) {
    // UiPointerTarget is an interface beside Component, so the cast is needed to ask whether the
    // target is active. One active hit blocks the world, whatever its order.
    auto* c = dynamic_cast<Component*>(t);
    if (c && c->isActiveAndEnabled() && t->uiHitTest(screen)) return false;
  }
  return true;
}

// --- buttons -------------------------------------------------------------------

const HookArg* boundArg(const Button& b, const std::string& hook) {
  // If a hook is bound twice on one button, the argument of the first call is the one returned.
  for (const HookCall& call : b.onClick.calls())
    if (call.hook && call.hook->name == hook) return &call.arg;
  return nullptr;
}

std::vector<Button*> buttons(Engine& e, const std::string& hook) {
  std::vector<Button*> out, fresh;
  for (Button* b : Scan::buttons(e, fresh))
    if (b->isActiveAndEnabled() && boundArg(*b, hook)) out.push_back(b);
  return out;
}

std::optional<Vec2> buttonPixel(Engine& e, Button& b) {
  // A button that is shown but not interactable has no pixel, so the hand does not point at it.
  if (!b.isActiveAndEnabled() || !b.interactable || screenDimmed(e)) return std::nullopt;
  std::optional<Scan> own;  // the spots' hit tests share one view of the scene
  if (!Scan::of(e)) own.emplace(e);
  Graphic* g = b.graphic();
  if (!g || !g->isActiveAndEnabled()) return std::nullopt;
  const float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
  Affine toPixel = viewFrame(e).worldToPixel();
  Rect r = g->localRect();
  std::vector<UiPointerTarget*> fresh;
  const std::vector<UiPointerTarget*>& targets = Scan::targets(e, fresh);
  const Affine toWorld = g->object().localToWorld();
  // The first spot where this button wins the touch is returned, so a button with its centre
  // covered can still be reached nearer its edge.
  for (Vec2 s : kSpots) {
    // Going through the object's own transform makes the spots follow its rotation and scale. In a
    // rectangle starting at x 0 and 200 wide, the fraction 0.3 is local x 60.
    Vec3 world = toWorld.apply({r.x + s.x * r.w, r.y + s.y * r.h, 0});
    Vec3 p = toPixel.apply(world);
    Vec2 pixel{p.x, p.y};
    if (pixel.x < 0 || pixel.y < 0 || pixel.x >= w || pixel.y >= h || onAd(e, pixel)) continue;
    // The input module gives the press to the hit target with the highest
    // order, the later one in scene order on ties: it must be this button.
    Vec2 screen{pixel.x, h - pixel.y};
    UiPointerTarget* top = nullptr;
    UiOrder best;
    for (UiPointerTarget* t : targets) {
      auto* c = dynamic_cast<Component*>(t);
      if (!c || !c->isActiveAndEnabled() || !t->uiHitTest(screen)) continue;
      UiOrder o = t->uiOrder();
      // `best` means nothing until a first hit is found, hence the test of `top`.
      if (!top || o >= best) top = t, best = o;
    }
    if (top == static_cast<UiPointerTarget*>(&b)) return pixel;
  }
  return std::nullopt;
}

Button* reachableButton(Engine& e, const std::string& hook, std::optional<int> arg) {
  // Opened before the loop, so the hit tests of all candidates share one view of the scene.
  std::optional<Scan> own;
  if (!Scan::of(e)) own.emplace(e);
  for (Button* b : buttons(e, hook)) {
    if (arg) {
      // boundArg can't be null here, since buttons() kept only those with the hook. get_if gives
      // null for an argument that is not an int, and such a button is passed over.
      const int* bound = std::get_if<int>(boundArg(*b, hook));
      if (!bound || *bound != *arg) continue;
    }
    if (buttonPixel(e, *b)) return b;
  }
  return nullptr;
}

// --- the world -----------------------------------------------------------------

SceneObject* findActive(Engine& e, const std::function<bool(SceneObject&)>& want) {
  // An object can still be on the list while it is being destroyed, so that is tested before
  // `want` sees it.
  for (SceneObject* o : e.activeObjects())
    if (!o->isBeingDestroyed() && want(*o)) return o;
  return nullptr;
}

Collider* liveCollider(const SceneObject& o) {
  if (!o.activeInHierarchy() || o.isBeingDestroyed()) return nullptr;
  // With several colliders on one object, the first enabled one counts; disabled ones before it
  // are skipped.
  for (Collider* c : o.getComponents<Collider>())
    if (c->enabled()) return c;
  return nullptr;
}

Vec3 centreOf(const Collider& c) {
  // This is the middle of the upright bounding box in the world: x 2 with width 4 gives 4.
  Rect r = c.worldBounds();
  return {r.x + r.w / 2, r.y + r.h / 2, 0};
}

bool isSpoon(const SceneObject& o) { return o.name() == names::kSpoon; }

Collider* bladeOf(SceneObject& scraper) {
  // Looks at direct children only and, unlike liveCollider, does not ask whether the collider is
  // enabled.
  for (auto& c : scraper.children())
    if (Collider* blade = c->getComponent<Collider>()) return blade;
  return nullptr;
}

SceneObject* machineOnButton(Engine& e) {
  IceCreamMaking* machine = e.findObjectOfType<IceCreamMaking>();
  SceneObject* button = machine ? machine->btnMachineOn.get() : nullptr;
  // The button counts as waiting only while it is active and has an enabled collider.
  return button && liveCollider(*button) ? button : nullptr;
}

std::optional<Vec3> mixtureCentre(Engine& e) {
  IceCreamMakingProcess* process = e.findObjectOfType<IceCreamMakingProcess>();
  if (!process) return std::nullopt;
  Vec3 sum;
  int n = 0;
  // Averages the stages that are active: two of them at x 1 and 3 give 2. With none showing there
  // is no centre, which also keeps the division below from being by zero.
  for (auto& stage : process->makingFruitMixture)
    if (stage && stage->activeInHierarchy()) sum = sum + stage->position(), ++n;
  if (!n) return std::nullopt;
  return Vec3{sum.x / static_cast<float>(n), sum.y / static_cast<float>(n), 0};
}

std::vector<Rect> iceCreamToEat(Engine& e) {
  std::vector<Rect> out;
  Eating* eating = e.findObjectOfType<Eating>();
  // Once all is eaten the list is empty at once, even while the remains are still fading.
  if (!eating || eating->eatenUp()) return out;
  for (SceneObject* part : eating->iceCreamLeft())
    if (auto* r = part->getComponent<SpriteRenderer>()) {
      Rect b = r->worldBounds();
      // Slivers of 0.05 units or less in width or height are left out as too small to aim at.
      if (b.w > 0.05f && b.h > 0.05f) out.push_back(b);
    }
  return out;
}

// --- the action ----------------------------------------------------------------

bool popupOpen(Engine& e) {
  std::optional<Scan> own;  // within expectedAction its scan serves
  if (!Scan::of(e)) own.emplace(e);
  const net::UrlGate* check = e.urlGateIfMade();
  return screenDimmed(e) || e.primaryAds().overlay().card || e.secondAds().overlay().card || (check && check->asking()) ||
         grownUpPopupOpen(e);
}

Action expectedAction(Engine& e) {
  Scan scan(e);
  if (popupOpen(e)) return {};
  const std::string& scene = e.activeScene();
  if (scene == "MainMenu") {
    if (Button* b = reachableButton(e, "playButtonClickEvent")) return tapOn(e, visit::kMenu, *b);
    return {};
  }
  if (scene == "LevelSelection") {
    if (SceneObject* note = pieceOnOffer<CashDrag>(e)) {
      if (Collider* area = takerCollider<CashCounterCollision>(e))
        return dragOf(e, visit::kPayment, *note, note->position(), centreOf(*area));  // the note's own position counts
      return {};
    }
    if (Button* b = reachableButton(e, "nextButtonClickEvent")) return tapOn(e, visit::kPayment, *b);
    if (Button* b = reachableButton(e, "flavourButtonClickEvent")) return tapOn(e, visit::kOrder, *b);
    return {};
  }
  if (scene == "IceCreamMaking") return workshopAction(e);
  return {};
}

}  // namespace cr::next
