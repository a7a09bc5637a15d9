/*
 * Implements the steps of a drag and the default press, drag and release built from them. The
 * press records position, sorting order and grip offset; later steps read them back, so a
 * component that composes its own press must save before it picks up. Sprite, indicator and camera
 * are looked up at each use, and a missing one skips only the work that needs it.
 */
#include "shell/DragPiece.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "shell/ShellNames.h"

namespace cr {

namespace {
// Each value is its own bit, so one mask remembers them together: a missing sprite and camera give
// 1 + 8 = 9.
enum Missing : unsigned { NoSprite = 1, NoIndicator = 2, NoDragSound = 4, NoCamera = 8 };
}

void DragPiece::warnOnce(unsigned bit, const std::string& what) {
  // Lookups repeat in every drag step, so without this check a missing camera would log a warning
  // each time.
  if (warned_ & bit) return;
  warned_ |= bit;
  engine().log().warning("DragPiece '" + object().name() + "': " + what + "; that step is skipped");
}

SpriteRenderer* DragPiece::sprite() {
  SpriteRenderer* r = object().getComponent<SpriteRenderer>();
  if (!r) warnOnce(NoSprite, "the piece has no sprite");
  return r;
}

SpriteRenderer* DragPiece::indicator() {
  SceneObject* o = engine().find(names::kIndicator);
  SpriteRenderer* r = o ? o->getComponent<SpriteRenderer>() : nullptr;
  if (!r) warnOnce(NoIndicator, "no \"Indicator\" with a sprite in the scene");
  return r;
}

bool DragPiece::pointerWorld(Vec3& out) {
  Camera* cam = engine().mainCamera();
  if (!cam) {
    warnOnce(NoCamera, "no main camera");
    return false;
  }
  Vec2 p = engine().input().pointerPosition();
  out = cam->screenToWorld({p.x, p.y, screenPoint.z});
  return true;
}

void DragPiece::saveRestingState() {
  originalPosition = object().position();
  if (SpriteRenderer* r = sprite()) originalSortingOrder = r->sortingOrder;
}

void DragPiece::pickUp(bool showIndicator) {
  SpriteRenderer* r = sprite();
  if (r) {
    // Pausing comes before the colour is set; a pulse still running would tint the held piece
    // again.
    engine().tweens().pauseTarget(r);  // halts the idle pulse
    r->color = kHeldColor;
  }
  if (showIndicator)
    if (SpriteRenderer* ind = indicator()) ind->color = {1, 1, 1, 1};
  if (r) {
    r->sortingLayer = "Canvas";
    r->sortingOrder = kHeldSortingOrder;
  }
  SceneObject* sound = engine().find(names::kDragSound);
  AudioSource* src = sound ? sound->getComponent<AudioSource>() : nullptr;
  if (src) src->play();
  else warnOnce(NoDragSound, "no \"DragSound\" sound object in the scene");
}

void DragPiece::takeOffset() {
  Vec3 w;
  if (!pointerWorld(w)) return;
  Vec3 pos = object().position();
  // Keeps the gripped point under the pointer. A piece at x 2 gripped at x 1.5 gets offset 0.5;
  // with the pointer at x 3 it sits at 3.5 instead of jumping to centre on it.
  offset = {pos.x - w.x, pos.y - w.y, pos.z - w.z};
}

void DragPiece::followPointer() {
  Vec3 w;
  // Without a camera the piece stays where it is, and the rest of the drag step still runs.
  if (!pointerWorld(w)) return;
  object().setPosition({w.x + offset.x, w.y + offset.y, 0});
}

void DragPiece::restorePosition() { object().setPosition(originalPosition); }

void DragPiece::restoreSorting() {
  if (SpriteRenderer* r = sprite()) {
    r->sortingLayer = "Default";
    r->sortingOrder = originalSortingOrder;
  }
}

void DragPiece::hideIndicator() {
  if (SpriteRenderer* ind = indicator()) ind->color = {1, 1, 1, 0};
}

void DragPiece::startIdlePulse() {
  // The library's default ease; the pulse paused at the press stays paused.
  if (SpriteRenderer* r = sprite()) tween::color(*r, kIdleGlow, kIdlePulseSeconds).ease(Ease::ThereAndBack).loops(-1);
}

void DragPiece::press() {
  // Has to precede pickUp(), which overwrites the sorting order with 10; saved afterwards, that 10
  // would be what the release restores.
  saveRestingState();
  pickUp();
  takeOffset();
  ActionDownEvent.raise();
}

void DragPiece::dragStep() {
  followPointer();
  afterFollow();
  ActionMoveEvent.raise();
}

void DragPiece::release() {
  restorePosition();
  restoreSorting();
  hideIndicator();
  startIdlePulse();
  ActionUpEvent.raise();
}

void DragPiece::describe(Schema<DragPiece>& s) {
  s.field("screenPoint", &DragPiece::screenPoint, Range::coordinate());
  s.field("offset", &DragPiece::offset, Range::coordinate());
  s.field("originalPosition", &DragPiece::originalPosition, Range::coordinate());
  s.field("originalSortingOrder", &DragPiece::originalSortingOrder, Range::between(-32768, 32767));
}

}  // namespace cr
