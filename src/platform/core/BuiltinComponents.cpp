#include "platform/core/BuiltinComponents.h"

#include "platform/audio/AudioSource.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"

namespace cr {

void registerBuiltinComponents(ComponentRegistry& r) {
  r.add<SpriteRenderer>("SpriteRenderer");
  r.add<Camera>("Camera");
  r.add<Image>("Image");
  r.add<AudioSource>("AudioSource");
}

}  // namespace cr
