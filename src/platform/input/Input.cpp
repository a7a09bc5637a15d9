#include "platform/input/Input.h"

#include <tuple>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/input/UiPointerTarget.h"
#include "platform/net/UrlGate.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UiRaycast.h"

namespace cr {

namespace {

// Calls every component of the object that is not being removed, re-checking
// before each call: a handler may remove components or destroy the object.
template <class F>
void deliverToObject(SceneObject& o, F&& call) {
  if (o.isBeingDestroyed() || !o.activeInHierarchy()) return;
  std::vector<Ref<Component>> targets;
  targets.reserve(o.components().size());
  for (auto& c : o.components()) targets.emplace_back(c.get());
  for (auto& r : targets) {
    Component* c = r.get();
    if (!c || c->isBeingRemoved() || o.isBeingDestroyed() || !o.activeInHierarchy()) continue;
    call(*c);
  }
}

// Drawing rank of a collider's object: with a sprite above without, then
// sorting layer, sorting order, and the later in scene order on top.
using Rank = std::tuple<int, int, int, size_t>;

Rank rankOf(const SceneObject& o, size_t sceneIndex) {
  if (auto* r = o.getComponent<SpriteRenderer>(); r && r->enabled())
    return {1, sortingLayerIndex(r->sortingLayer), r->sortingOrder, sceneIndex};
  return {0, 0, 0, sceneIndex};
}

}  // namespace

Vec2 Input::toScreen(Vec2 pixel) const { return {pixel.x, static_cast<float>(engine_.screenHeight()) - pixel.y}; }

void Input::touchDown(long long finger, Vec2 pixel) {
  if (finger_ != -1) return;
  finger_ = finger;
  pointerDown(pixel);
}

void Input::touchMove(long long finger, Vec2 pixel) {
  if (finger == finger_) pointerMove(pixel);
}

void Input::touchUp(long long finger, Vec2 pixel) {
  if (finger != finger_) return;
  finger_ = -1;
  pointerUp(pixel);
}

bool Input::insideView(Vec2 pixel) const {
  return pixel.x >= 0 && pixel.y >= 0 && pixel.x < static_cast<float>(engine_.screenWidth()) &&
         pixel.y < static_cast<float>(engine_.screenHeight());
}

bool Input::adCardShowing() const {
  for (const adsdk::AdOverlay& o : engine_.adOverlays())
    if (o.showingFullScreen()) return true;
  return false;
}

bool Input::gateAsking() const {
  const net::UrlGate* gate = engine_.urlGateIfMade();
  return gate && gate->asking();
}

bool Input::onDevice(Vec2 pixel) const {
  const DeviceLayout& d = engine_.device();
  return PixelRect{0, 0, d.width, d.height}.contains(d.viewToDevice(pixel));
}

bool Input::offerToAds(Vec2 pixel) {
  const DeviceLayout& d = engine_.device();
  return engine_.offerTapToAds(d.normalised(d.viewToDevice(pixel)));
}

void Input::process() {
  wentDown_ = wentUp_ = backDown_ = false;
  events_ = static_cast<int>(queue_.size());
  auto events = std::move(queue_);
  queue_.clear();
  bool pressChanged = false;  // a press began or ended this frame: no drag step
  // A burst aimed at a card's close button goes on after the card has gone:
  // presses that begin within kAfterCardSeconds of it are dropped whole.
  const double now = engine_.time().unscaledTime;
  const bool card = adCardShowing();
  if (card) lastCardAt_ = now;
  const bool justClosed = !card && lastCardAt_ >= 0 && now - lastCardAt_ < kAfterCardSeconds;
  for (auto& ev : events) {
    switch (ev.kind) {
      case InputEvent::PointerDown:
        if (held_ || adHolds_) break;  // one pointer
        if (justClosed || !onDevice(ev.pixel)) break;
        // While the grown-up check asks it is above the game and the banners; a
        // full-screen card (a click on it may have asked) stays above it.
        if ((adCardShowing() || !gateAsking()) && offerToAds(ev.pixel)) {
          adHolds_ = true;
          break;
        }
        // A press on the banner's strip or the bars around the view is not on
        // the game: it would reach UI parked off the view (the topping bar below it).
        if (!insideView(ev.pixel)) break;
        wentDown_ = true;
        held_ = true;
        pressChanged = true;
        position_ = toScreen(ev.pixel);
        beginPress();
        break;
      case InputEvent::PointerMove:
        if (!adHolds_) position_ = toScreen(ev.pixel);
        break;
      case InputEvent::PointerUp:
        if (adHolds_) {
          adHolds_ = false;
          break;
        }
        if (!held_) break;
        wentUp_ = true;
        held_ = false;
        pressChanged = true;
        position_ = toScreen(ev.pixel);
        endPress();
        break;
      case InputEvent::KeyDown:
        if (ev.key != Key::Back) break;
        // The grown-up check's back key is its own: it closes the check and nothing else.
        if (gateAsking()) engine_.urlGateIfMade()->cancel();
        else backDown_ = true;
        break;
    }
  }
  if (held_ && !pressChanged)
    if (SceneObject* o = pressedObject_.get()) deliverToObject(*o, [](Component& c) { c.onPointerDrag(); });
}

void Input::beginPress() {
  pressedObject_.reset();
  uiTarget_.reset();
  pressOnUiPanel_ = false;

  // UI first.
  UiPointerTarget* ui = nullptr;
  Component* uiComponent = nullptr;
  UiOrder best;
  for (UiPointerTarget* t : engine_.findObjectsOfType<UiPointerTarget>()) {
    auto* c = dynamic_cast<Component*>(t);
    if (!c || !c->isActiveAndEnabled() || !t->uiHitTest(position_)) continue;
    UiOrder o = t->uiOrder();
    if (!ui || o >= best) ui = t, uiComponent = c, best = o;  // ties: the later in scene order
  }
  if (ui) {
    uiTarget_ = uiComponent;
    ui->onUiPointerDown();
    return;
  }

  // A press on a UI panel that takes the pointer (a popup's shade) stays there:
  // nothing behind it in the world is pressed.
  if (uiRaycast(engine_, position_)) {
    pressOnUiPanel_ = true;
    return;
  }

  // Then the world, through the main camera.
  Camera* cam = engine_.mainCamera();
  if (!cam) return;
  Vec3 w = cam->screenToWorld({position_.x, position_.y, 0});
  std::vector<Collider*> hits = engine_.physics().touchPoint({w.x, w.y});
  if (hits.empty()) return;
  SceneObject* top = hits.front()->object().isBeingDestroyed() ? nullptr : &hits.front()->object();
  if (hits.size() > 1) {
    std::unordered_map<const SceneObject*, size_t> index;
    for (Collider* c : hits) index.emplace(&c->object(), 0);
    size_t n = 0, left = index.size();
    engine_.forEachActive([&](SceneObject& o) {
      if (auto it = index.find(&o); it != index.end()) {
        it->second = n;
        --left;
      }
      ++n;
      return left > 0;
    });
    Rank bestRank{};
    top = nullptr;
    for (Collider* c : hits) {
      Rank r = rankOf(c->object(), index[&c->object()]);
      if (!top || r > bestRank) top = &c->object(), bestRank = r;
    }
  }
  if (!top) return;
  pressedObject_ = top;
  deliverToObject(*top, [](Component& c) { c.onPointerDown(); });
}

void Input::endPress() {
  if (Component* c = uiTarget_.get()) {
    if (auto* t = dynamic_cast<UiPointerTarget*>(c); t && !c->isBeingRemoved())
      t->onUiPointerUp(c->isActiveAndEnabled() && t->uiHitTest(position_));
  } else if (SceneObject* o = pressedObject_.get()) {
    deliverToObject(*o, [](Component& component) { component.onPointerUp(); });
  }
  uiTarget_.reset();
  pressedObject_.reset();
}

}  // namespace cr
