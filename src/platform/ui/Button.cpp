/*
 * Turns routed pointer events into clicks and tints the graphic by state. Pointer down records a
 * press, and pointer up turns it into a click only when released over the button. Hit tests and
 * tinting go through graphic(), so a button without one is neither hit nor tinted.
 */
#include "platform/ui/Button.h"

#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRaycast.h"

namespace cr {

bool Button::click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  onClick.invoke();
  return true;
}

Graphic* Button::graphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return object().getComponent<Graphic>();
}

bool Button::hitTest(Vec2 screen) const {
  Graphic* g = graphic();
  return g && g->isActiveAndEnabled() && g->containsScreenPoint(screen);
}

bool Button::uiHitTest(Vec2 screen) const {
  Graphic* g = graphic();
  if (!g || !g->canvas() || !hitTest(screen)) return false;
  // Being inside the rectangle is not enough: the raycast must also reach this button's object
  // first.
  return uiReachesFirst(engine(), screen, object());
}

UiOrder Button::uiOrder() const {
  // The canvas that sorts this button: the nearest one that is a root or sorts on its own.
  Graphic* g = graphic();
  // The walk starts at the graphic's object, which may sit under another canvas than the button,
  // and passes over disabled canvases.
  for (SceneObject* o = g ? &g->object() : &object(); o; o = o->parent())
    if (auto* c = o->getComponent<Canvas>(); c && c->enabled() && (c->overrideSorting || c->isRootCanvas()))
      return {sortingLayerIndex(c->sortingLayer), c->sortingOrder};
  return {};
}

void Button::pointerDown() {
  pressed_ = isActiveAndEnabled();
  refreshTint();
}

void Button::pointerUp(bool overButton) {
  bool wasPressed = pressed_;
  // Reset before click(), so callbacks see a released button.
  pressed_ = false;
  refreshTint();
  if (wasPressed && overButton) click();
}

void Button::onDisable() {
  // Forgets the press, so a release after re-enabling does not click.
  pressed_ = false;
  if (Graphic* g = graphic()) g->setTint(normalColor);
}

void Button::refreshTint() {
  Graphic* g = graphic();
  if (!g) return;
  g->setTint(!interactable ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Button::describe(Schema<Button>& s) {
  s.field("interactable", &Button::interactable);
  s.field("onClick", &Button::onClick);
  s.field("targetGraphic", &Button::targetGraphic);
  s.field("normalColor", &Button::normalColor);
  s.field("pressedColor", &Button::pressedColor);
  s.field("disabledColor", &Button::disabledColor);
}

}  // namespace cr
