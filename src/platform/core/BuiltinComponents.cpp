/*
 * Fills the given registry by adding the engine's component classes, each under a string equal to
 * its class name. The engine's constructor calls this right after making the registry, before it
 * reads any content, so the names are there when the first scene or resource is loaded. Content
 * spells these strings, so renaming one breaks the content that uses it.
 */
#include "platform/core/BuiltinComponents.h"

#include "platform/audio/AudioSource.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace cr {

void registerBuiltinComponents(ComponentRegistry& r) {
  r.add<SpriteRenderer>("SpriteRenderer");
  r.add<Camera>("Camera");
  r.add<Image>("Image");
  r.add<AudioSource>("AudioSource");
  r.add<BoxCollider2D>("BoxCollider2D");
  r.add<CircleCollider2D>("CircleCollider2D");
  r.add<Rigidbody2D>("Rigidbody2D");
  r.add<SpriteMask>("SpriteMask");
  r.add<ParticleSystem>("ParticleSystem");
  r.add<Animator>("Animator");
  r.add<Canvas>("Canvas");
  r.add<CanvasScaler>("CanvasScaler");
  r.add<RawImage>("RawImage");
  r.add<Text>("Text");
  r.add<Button>("Button");
}

}  // namespace cr
