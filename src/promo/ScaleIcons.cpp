#include "promo/ScaleIcons.h"

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

namespace cr {

void ScaleIcons::onEnable() {
  Camera* cam = engine().mainCamera();
  if (!cam) return;  // nothing to fit to; the holder keeps its content layout
  float s = cam->orthographicSize;
  object().setLocalScale({kScalePerOrthoUnit * s, kScalePerOrthoUnit * s, 1});
  Vec3 corner = cam->screenToWorld({0, 0, 0});
  Vec3 p = object().position();
  object().setPosition({corner.x, p.y, p.z});
}

}  // namespace cr
