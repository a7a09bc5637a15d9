/*
 * Wraps the lookup of an object's collider, animator, sprite or particle system so that a missing
 * one makes the call do nothing, and builds the fades, the drop hint and the praise on top.
 * Objects known by name are looked up again at each call, so no pointer is kept between calls.
 */
#include "process/WorkshopParts.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "shell/DragPiece.h"

namespace cr::workshop {

void playParticles(SceneObject* o) {
  if (auto* p = o ? o->getComponent<ParticleSystem>() : nullptr) p->play();
}

void stopParticles(SceneObject* o) {
  if (auto* p = o ? o->getComponent<ParticleSystem>() : nullptr) p->stop();
}

void playParticles(Engine& e, const std::string& name) {
  SceneObject* o = e.find(name);
  // An object found without a particle system is logged too, unlike in the pointer overload, which
  // stays silent.
  if (o && o->getComponent<ParticleSystem>()) playParticles(o);
  else e.log().warning("no particle system \"" + name + "\" in the scene; not played");
}

Collider* colliderOf(SceneObject& o) { return o.getComponent<Collider>(); }

void setColliderEnabled(SceneObject* o, bool on) {
  if (Collider* c = o ? colliderOf(*o) : nullptr) c->setEnabled(on);
}

bool colliderHit(SceneObject& o, Vec2 world) {
  Collider* c = colliderOf(o);
  // This tests the bounding box, so a point in the corner of a circle collider's box still counts
  // as a hit.
  return c && c->isActiveAndEnabled() && c->worldBounds().contains(world);
}

void destroyCollider(SceneObject& o) {
  if (Collider* c = colliderOf(o)) o.engine().destroy(c);
}

Component* animatorOf(SceneObject& o) { return o.getComponent<Animator>(); }

void setAnimatorEnabled(SceneObject& o, bool on) {
  if (Component* a = animatorOf(o)) a->setEnabled(on);
}

SpriteRenderer* spriteOf(SceneObject* o) { return o ? o->getComponent<SpriteRenderer>() : nullptr; }

void setSpriteColor(SceneObject* o, Color c) {
  if (SpriteRenderer* r = spriteOf(o)) r->color = c;
}

void idlePulse(SceneObject* o) {
  // With -1 loops the pulse never ends by itself; fadeAway stops it through the renderer, the
  // tween's target.
  if (SpriteRenderer* r = spriteOf(o)) tween::color(*r, DragPiece::kIdleGray, DragPiece::kIdlePulseSeconds).loops(-1);
}

void fadeAway(SceneObject* o, float seconds) {
  if (!o) return;
  if (SpriteRenderer* r = spriteOf(o)) {
    TweenRunner& tweens = o->engine().tweens();
    // Must come before the new tween: a running pulse would keep writing the same colour and fight
    // the fade.
    tweens.killTarget(r);
    // Starting from the current colour keeps its tint, so a piece caught half gray fades out in
    // that gray.
    Color to = r->color;
    to.a = 0;
    tween::color(*r, to, seconds);
  }
  for (auto& c : o->children()) fadeAway(c.get(), seconds);
}

void hideIndicator(Engine& e) { setSpriteColor(e.find("Indicator"), Color::clear()); }

void placeIndicator(Engine& e, Vec3 world) {
  if (SceneObject* o = e.find("Indicator")) o->setPosition(world);
}

void randomPraise(Engine& e) {
  int k = e.random().range(1, 14);  // 1..13
  playSound(e, "A" + std::to_string(k));
  playSound(e, "task");
  int j = e.random().range(1, 5);  // 1..4
  playParticles(e, "hit" + std::to_string(j));
}

}  // namespace cr::workshop
