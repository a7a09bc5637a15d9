#include "process/CuttingSpoonCollision.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "process/IceCreamMakingProcess.h"
#include "process/WorkshopParts.h"
#include "shell/SpoonDrag.h"

namespace cr {

void CuttingSpoonCollision::onTriggerEnter(Collider& other) {
  if (other.object().name() == kBladeName) cutBy(other.object());
}

void CuttingSpoonCollision::cutBy(SceneObject& blade) {
  engine().log().log("Col" + blade.name());
  SceneObject* scraper = blade.parent();
  if (scraper) {
    // Only the child's drag may bring the blade here; anything else (a tween
    // over a cutting) would form a roll by itself. Reported, and the cut is
    // kept so the visit goes on.
    auto* drag = scraper->getComponent<SpoonDrag>();
    if (!drag || !drag->held) engine().log().error("CuttingSpoonCollision: a cut by a scraper that nobody holds");
    // The scraper stops following the pointer and gets no release handling.
    if (drag) scraper->removeComponent(drag);
    workshop::setColliderEnabled(scraper, false);
  }
  workshop::destroyCollider(object());
  Ref<IceCreamMakingProcess> process = iceCreamMakingProcess;
  SceneObject& cutting = object();
  object().removeComponent(this);
  if (process && scraper) process->afterCollision(scraper, &cutting);
}

void CuttingSpoonCollision::describe(Schema<CuttingSpoonCollision>& s) {
  s.field("icecreamMakingProcess", &CuttingSpoonCollision::iceCreamMakingProcess);
}

}  // namespace cr
