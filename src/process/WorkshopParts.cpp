/*
 * Scene helpers that first look up a component, or an object by its name, and act when the lookup
 * succeeds, so callers may pass a null object to the pointer versions. Sprites are driven through
 * their colour: idlePulse starts an endless tween on it and fadeAway has to kill that tween before
 * its own can hold. randomPraise starts a voice, hands the wait for its end to jingleAfterVoice as
 * a sequence of the owner, and sets off a particle burst; clearPraiseBursts wipes those bursts
 * again.
 */
#include "process/WorkshopParts.h"

#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sequence/Sequence.h"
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
  // The component is tested here because the object overload does nothing, without a word, when it
  // is absent; one warning serves a missing object and an object without particles.
  if (o && o->getComponent<ParticleSystem>()) playParticles(o);
  else e.log().warning("no particle system \"" + name + "\" in the scene; not played");
}

Collider* colliderOf(SceneObject& o) { return o.getComponent<Collider>(); }

void setColliderEnabled(SceneObject* o, bool on) {
  if (Collider* c = o ? colliderOf(*o) : nullptr) c->setEnabled(on);
}

bool colliderHit(SceneObject& o, Vec2 world) {
  Collider* c = colliderOf(o);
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
  if (SpriteRenderer* r = spriteOf(o))
    tween::color(*r, DragPiece::kIdleGlow, DragPiece::kIdlePulseSeconds).ease(Ease::ThereAndBack).loops(-1);
}

void fadeAway(SceneObject* o, float seconds) {
  if (!o) return;
  if (SpriteRenderer* r = spriteOf(o)) {
    TweenRunner& tweens = o->engine().tweens();
    // Killed before the colour is read: a pulse left running would go on writing the same colour
    // against the fade. A piece caught in mid-pulse keeps its tint and loses only its alpha.
    tweens.killTarget(r);
    Color to = r->color;
    to.a = 0;
    tween::color(*r, to, seconds);
  }
  // Outside the sprite test, so a bare parent without a sprite still passes the fade on to its
  // children.
  for (auto& c : o->children()) fadeAway(c.get(), seconds);
}

void hideIndicator(Engine& e) { setSpriteColor(e.find(names::kIndicator), Color::clear()); }

void placeIndicator(Engine& e, Vec3 world) {
  if (SceneObject* o = e.find(names::kIndicator)) o->setPosition(world);
}

namespace {

// The praise is heard on its own: what can sound beside it (the scraping
// sound, the jingle of an earlier praise) is held down while the voice speaks,
// and its own jingle follows the voice.
Sequence jingleAfterVoice(Engine& e, std::string voice) {
  // The sources are found once but used over many frames, so they are held as Refs and tested
  // before each use.
  std::vector<Ref<AudioSource>> under;
  for (const char* name : kSoundsUnderPraise)
    if (SceneObject* o = e.find(name))
      if (auto* src = o->getComponent<AudioSource>()) under.emplace_back(src);
  while (e.audio().isPlaying(voice)) {
    // Set again every frame, so that a source starting halfway through the voice is held down too.
    for (auto& src : under)
      if (src) src->setPlayingShare(kUnderPraiseShare);
    co_await nextFrame();
  }
  // Full share comes back before the jingle starts, because the jingle's own source is in the list
  // and would otherwise play at a quarter.
  for (auto& src : under)
    if (src) src->setPlayingShare(1);
  playSound(e, names::kTaskJingle);
}

}  // namespace

void randomPraise(Component& owner) {
  Engine& e = owner.engine();
  int k = e.random().range(1, 14);  // 1..13
  const std::string voice = names::kPraiseVoicePrefix + std::to_string(k);
  playSound(e, voice);
  // Started after the voice: the sequence waits only while the voice is playing, and a voice not
  // yet begun would let the jingle in at once.
  owner.startSequence(jingleAfterVoice(e, voice));
  int j = e.random().range(1, 5);  // 1..4
  playParticles(e, names::kPraiseBurstPrefix + std::to_string(j));
}

void clearPraiseBursts(Engine& e) {
  // The bound has to match the burst numbers randomPraise can draw, 1 to 4.
  for (int j = 1; j <= 4; ++j)
    if (SceneObject* o = e.find(names::kPraiseBurstPrefix + std::to_string(j)))
      if (auto* p = o->getComponent<ParticleSystem>()) {
        p->stop();
        p->clear();
      }
}

}  // namespace cr::workshop
