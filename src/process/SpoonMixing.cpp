#include "process/SpoonMixing.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "process/IceCreamMakingProcess.h"
#include "process/ProcessNames.h"
#include "process/WorkshopParts.h"
#include "shell/SpoonDrag.h"

namespace cr::mixing {

namespace {
bool isActive(SceneObject* o) { return o && o->activeSelf(); }
float alphaOf(SceneObject* o) {
  SpriteRenderer* r = workshop::spriteOf(o);
  return r ? r->color.a : 1.0f;
}
// One write of the whole colour: white with the alpha moved by `delta`, never clamped.
void moveAlpha(SceneObject* o, float delta) {
  if (SpriteRenderer* r = workshop::spriteOf(o)) r->color = {1, 1, 1, r->color.a + delta};
}
void setActive(SceneObject* o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

bool insidePlate(float x, float y) { return x > kMinX && x < kMaxX && y > kMinY && y < kMaxY; }

// The event lives in the drag component, so the listener goes with it.
void listen(SpoonDrag& spoon) {
  spoon.StirEvent.add([drag = &spoon] { step(*drag); });
}

void step(SpoonDrag& drag) {
  SceneObject& spoon = drag.object();
  Engine& engine = spoon.engine();
  Component* animator = workshop::animatorOf(spoon);
  Vec3 p = spoon.position();
  if (!insidePlate(p.x, p.y)) {
    if (animator) animator->setEnabled(false);
    stopSound(engine, names::kIceScraperSound);
    return;
  }
  // The sound restarts from its beginning at each entry into the area, not each frame.
  if (animator && !animator->enabled()) {
    animator->setEnabled(true);
    playSound(engine, names::kIceScraperSound);
  }

  IceCreamMakingProcess* process = drag.iceCreamMakingProcess.get();
  if (!process || process->makingFruitMixture.size() < 5) return;
  SceneObject* s1 = process->makingFruitMixture[1].get();
  SceneObject* s2 = process->makingFruitMixture[2].get();
  SceneObject* s3 = process->makingFruitMixture[3].get();
  SceneObject* s4 = process->makingFruitMixture[4].get();

  // Each check sees what the checks before it changed in this frame.
  if (isActive(s1)) {
    if (alphaOf(s1) < 1) moveAlpha(s1, kAlphaStep);
    else setActive(s2, true);
  }
  if (isActive(s2)) {
    if (alphaOf(s2) < 1) {
      moveAlpha(s1, -kAlphaStep);
      moveAlpha(s2, kAlphaStep);
    } else {
      setActive(s1, false);
      setActive(s3, true);
    }
  }
  if (isActive(s3)) {
    if (alphaOf(s3) < 1) {
      moveAlpha(s2, -kAlphaStep);
      moveAlpha(s3, kAlphaStep);
      moveAlpha(drag.milk.get(), kAlphaStep);
    } else {
      setActive(drag.milk.get(), false);
      setActive(drag.vanilla.get(), false);
      setActive(drag.sugar.get(), false);
      setActive(s2, false);
      setActive(s4, true);
    }
  }
  if (isActive(s4)) {
    if (alphaOf(s4) < 1) {
      moveAlpha(s3, -kAlphaStep);
      moveAlpha(s4, kAlphaStep);
    } else {
      // The end of the mixing; the rest of this drag step still runs.
      stopSound(engine, names::kIceScraperSound);
      setActive(s3, false);
      spoon.removeComponent(&drag);
      workshop::setColliderEnabled(&spoon, false);
      if (animator) animator->setEnabled(false);
      process->makingDone();
    }
  }
}

}  // namespace cr::mixing
