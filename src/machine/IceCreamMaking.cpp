/*
 * Runs the machine step as a chain of events with no explicit state variable. A press on the
 * button starts both the frost tween and the cooling sequence, and the sequence ends by offering
 * the first ingredient. After that each call of afterCollision removes one ingredient and offers
 * the next, until the list is empty and IceCreamMakingProcess is enabled. The button's collider,
 * the frost's alpha and the head of makingIngredients together tell how far the step has come.
 */
#include "machine/IceCreamMaking.h"

#include <algorithm>

#include "ads/MobAdsNetwork.h"
#include "machine/MachineNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "process/IceCreamMakingProcess.h"
#include "process/WorkshopParts.h"
#include "platform/core/Persistent.h"

namespace cr {

void IceCreamMaking::start() {
  if (MobAdsNetwork* ads = keptInstance<MobAdsNetwork>(engine())) ads->ShowBanner();
  if (Camera* cam = engine().mainCamera()) cam->setAspect(kCameraAspect);
  workshop::idlePulse(btnMachineOn.get());
}

// Polls for a new press, not a held one, and turns the pointer's screen position into world
// coordinates, because the hit test is made against the button's place in the scene. Without a
// button or a main camera the press is dropped.
void IceCreamMaking::update() {
  Input& in = engine().input();
  if (!in.pointerWentDown() || !btnMachineOn) return;
  Camera* cam = engine().mainCamera();
  if (!cam) return;
  Vec2 p = in.pointerPosition();
  Vec3 w = cam->screenToWorld({p.x, p.y, 0});
  // A disabled collider is never hit again, so the button works only once.
  if (workshop::colliderHit(*btnMachineOn, {w.x, w.y})) switchOn();
}

void IceCreamMaking::switchOn() {
  SceneObject& button = *btnMachineOn;
  workshop::setColliderEnabled(&button, false);
  if (SpriteRenderer* r = workshop::spriteOf(&button)) {
    r->sprite = machineButtonOff;
    // Tweens on the button's renderer are paused before the colour is set; one still running could
    // write over the white.
    engine().tweens().pauseTarget(r);
    r->color = Color::white();
  }
  // turnOnMachine reads this tween's progress from the frost's alpha, so kFrostSeconds also
  // decides how many cooling steps are taken.
  if (SpriteRenderer* frost = workshop::spriteOf(machineCold.get())) tween::color(*frost, Color::white(), kFrostSeconds);
  playSound(engine(), names::kMachineOnSound);
  startSequence(turnOnMachine());
}

// Waits first and tests afterwards. With an 8 s frost and 2 s steps, the tests near 2, 4 and 6 s
// each take one step; the one near 8 s either finds the frost opaque or takes a fourth step, and
// the ingredients then come near 10 s. The exact comparison with 1 relies on the tween ending on
// its target value. Without a frost sprite the first test ends the sequence.
Sequence IceCreamMaking::turnOnMachine() {
  while (true) {
    co_await waitSeconds(kCoolingStepSeconds);
    SpriteRenderer* frost = workshop::spriteOf(machineCold.get());
    if (!frost || frost->color.a == 1.0f) {
      comeIngredients();
      co_return;
    }
    // The sprites and the lights are bounds-checked separately, so the two lists may differ in
    // length; a step past the end of one just leaves that part as it is.
    size_t i = static_cast<size_t>(machineItem);
    if (SpriteRenderer* display = workshop::spriteOf(machineTemperature.get()))
      if (i < machineTemperatureSprites.size()) display->sprite = machineTemperatureSprites[i];
    if (i < machineLights.size() && machineLights[i]) machineLights[i]->setActive(false);
    ++machineItem;
  }
}

void IceCreamMaking::comeIngredients() {
  if (makingIngredients.empty() || !makingIngredients.front()) return;
  // The callbacks hold a Ref and test it again, since the ingredient may be gone by the time the
  // tween ends.
  Ref<SceneObject> head = makingIngredients.front();
  tween::moveY(*head, kOfferY, kOfferSeconds).onComplete([head] {
    SceneObject* ingredient = head.get();
    if (!ingredient) return;
    // Child 0 is the particle object that MakingMachineCollision plays while pouring, so only an
    // ingredient with a second child has a cap to remove.
    if (ingredient->childCount() > 1) {
      // The cap flies off and is let go where it lands. It stays at the
      // ingredient's level of the scene (not the ingredient's child any more),
      // so it hides with the rest of the process stage.
      Ref<SceneObject> cap = ingredient->child(1);
      tween::moveY(*cap, kCapY, kCapSeconds).onComplete([cap, head] {
        if (!cap) return;
        cap->setParent(head ? head->parent() : nullptr, true);
        // It lands at the top edge, among the bunting: it fades there.
        workshop::fadeAway(cap.get());
      });
    }
    // The collider comes on only once the ingredient has arrived, and does not wait for the cap to
    // finish flying.
    workshop::setColliderEnabled(ingredient, true);
    workshop::idlePulse(ingredient);
  });
}

// Removes by identity, so every entry that refers to this object goes, wherever it stands in the
// list. Only an empty list leads on to the hand-over below.
void IceCreamMaking::afterCollision(SceneObject* myObject) {
  std::erase_if(makingIngredients, [myObject](const Ref<SceneObject>& r) { return r.get() == myObject; });
  randomSound();
  if (!makingIngredients.empty()) {
    comeIngredients();
    return;
  }
  engine().log().log("Done");
  if (iceCreamMakingObject)
    if (auto* process = iceCreamMakingObject->object().getComponent<IceCreamMakingProcess>()) process->setEnabled(true);
  // With its collider gone, the machine takes nothing more during the process that follows.
  if (makingMachine) workshop::destroyCollider(*makingMachine);
}

void IceCreamMaking::randomSound() { workshop::randomPraise(*this); }

void IceCreamMaking::describe(Schema<IceCreamMaking>& s) {
  s.field("iceCreamMakingObject", &IceCreamMaking::iceCreamMakingObject);
  // The lower bound of 0 keeps the loaded index valid for the cast to size_t in turnOnMachine.
  s.field("machineItem", &IceCreamMaking::machineItem, Range::between(0, 1000));
  s.field("makingIngredients", &IceCreamMaking::makingIngredients);
  s.field("machineTemperatureSprites", &IceCreamMaking::machineTemperatureSprites);
  s.field("machineLights", &IceCreamMaking::machineLights);
  s.field("makingMachine", &IceCreamMaking::makingMachine);
  s.field("btnMachineOn", &IceCreamMaking::btnMachineOn);
  s.field("machineCold", &IceCreamMaking::machineCold);
  s.field("machineTemperature", &IceCreamMaking::machineTemperature);
  s.field("adLoading", &IceCreamMaking::adLoading);
  s.field("machineButtonOff", &IceCreamMaking::machineButtonOff);
}

}  // namespace cr
