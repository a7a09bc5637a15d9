/*
 * Carries one ingredient through a chain of tweens and one timed sequence: to the machine, tip,
 * pour, turn back, slide away, then report to IceCreamMaking. Each link starts when the one before
 * completes and first tests its Refs, so the chain stops if the ingredient or this component is
 * gone. The head of pouredItems is the bowl content that belongs to the current pour.
 */
#include "machine/MakingMachineCollision.h"

#include "machine/IceCreamMaking.h"
#include "machine/MachineNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "process/WorkshopParts.h"
#include "shell/MakingItemsDrag.h"

namespace cr {

void MakingMachineCollision::onTriggerStay(Collider& other) { take(other.object()); }

void MakingMachineCollision::take(SceneObject& ingredient) {
  // No tag or name test: only the ingredient on offer can reach the machine.
  if (auto* drag = ingredient.getComponent<MakingItemsDrag>()) ingredient.removeComponent(drag);
  // A stay event can come again while the two colliders overlap; disabling the ingredient's
  // collider keeps the chain from starting twice.
  workshop::setColliderEnabled(&ingredient, false);
  workshop::hideIndicator(engine());
  Ref<SceneObject> ref(&ingredient);
  Ref<MakingMachineCollision> self(this);
  tween::move(ingredient, kPourPoint, kToPourPointSeconds).onComplete([ref, self] {
    if (!ref || !self) return;
    tween::rotate(*ref, kTipDegrees, kTipSeconds).onComplete([ref, self] {
      if (!ref || !self) return;
      SceneObject& item = *ref;
      // Sugar pours at the 65 degree tip; the others turn on to 102 degrees first.
      if (item.name() == names::kSugar) {
        self->pour(item, names::kSugarSound);
        return;
      }
      // This move runs alongside the rotation below and, at 0.2 s against 0.5 s, is over before
      // the pour begins.
      if (item.name() == names::kMilk) tween::move(item, kMilkPourPoint, kMilkMoveSeconds);
      tween::rotate(item, kPourDegrees, kPourSeconds).onComplete([ref, self] {
        if (ref && self) self->pour(*ref, names::kPouringSound);
      });
    });
  });
}

void MakingMachineCollision::pour(SceneObject& ingredient, const char* sound) {
  workshop::playParticles(ingredient.child(0));
  playSound(engine(), sound);
  // The growth outlasts the 2 s stream but ends before the entry is dropped, which comes about 2 +
  // 0.5 + 1 + 1 = 4.5 s after the pour starts.
  if (!pouredItems.empty() && pouredItems.front()) tween::scale(*pouredItems.front(), {1, 1, 1}, kBowlGrowSeconds);
  startSequence(afterCollision(&ingredient));
}

// Takes the Ref by value because the coroutine runs on after pour has returned.
Sequence MakingMachineCollision::afterCollision(Ref<SceneObject> temp) {
  co_await waitSeconds(kStreamSeconds);
  if (!temp) co_return;
  workshop::stopParticles(temp->child(0));
  Ref<MakingMachineCollision> self(this);
  tween::rotate(*temp, 0, kTurnBackSeconds).delay(kTurnBackDelay).onComplete([temp, self] {
    if (!temp || !self) return;
    tween::move(*temp, kPutAwayPoint, kPutAwaySeconds).onComplete([temp, self] {
      if (!temp || !self) return;
      // The put-away place is half off the screen's left edge: the bottle
      // fades there instead of heaping at the edge.
      workshop::fadeAway(temp.get());
      // Dropping the head makes the next ingredient grow the next entry instead of scaling this
      // one again.
      if (!self->pouredItems.empty()) self->pouredItems.erase(self->pouredItems.begin());
      if (IceCreamMaking* controller = self->iceCreamMaking.get()) controller->afterCollision(temp.get());
    });
  });
}

void MakingMachineCollision::describe(Schema<MakingMachineCollision>& s) {
  s.field("iceCreamMaking", &MakingMachineCollision::iceCreamMaking);
  s.field("pouredItems", &MakingMachineCollision::pouredItems);
}

}  // namespace cr
