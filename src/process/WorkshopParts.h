// Small scene helpers shared by the workshop's steps (machine, process,
// decoration): sounds and particle systems found by object name, the 2D
// collider and animator of an object, the idle pulse, the "Indicator" drop
// hint and the random praise. Missing content is skipped with a warning in the
// log, so a child's game never stops over a lost sound or effect.
#pragma once
#include <string>

#include "platform/core/Math.h"
#include "process/ProcessNames.h"

namespace cr {

class Collider;
class Component;
class Engine;
class SceneObject;
class SpriteRenderer;

namespace workshop {

// Particle systems: on an object, or on the active object of that name.
void playParticles(SceneObject* o);
void stopParticles(SceneObject* o);
void playParticles(Engine& e, const std::string& name);

// The object's own 2D collider (box or circle), or nullptr.
Collider* colliderOf(SceneObject& o);
void setColliderEnabled(SceneObject* o, bool on);
// True when the object's collider is enabled and its world bounds hold the point.
bool colliderHit(SceneObject& o, Vec2 world);
// Deferred removal of the object's collider.
void destroyCollider(SceneObject& o);

// The object's animator (enabled flag only), or nullptr.
Component* animatorOf(SceneObject& o);
void setAnimatorEnabled(SceneObject& o, bool on);

SpriteRenderer* spriteOf(SceneObject* o);
// Sets the whole sprite colour; skipped without a sprite.
void setSpriteColor(SceneObject* o, Color c);

// The idle pulse of a waiting piece: endless colour tween of its sprite out to
// DragPiece::kIdleGlow and back each second (Ease::ThereAndBack).
void idlePulse(SceneObject* o);

// Tidying the stage: fades every sprite of the object and its children to
// clear over `seconds` (their other tweens, the idle pulse among them, are
// stopped). The object stays active where it is; only what it shows goes.
constexpr float kFadeAwaySeconds = 0.3f;
void fadeAway(SceneObject* o, float seconds = kFadeAwaySeconds);

// The "Indicator" drop hint: colour (shown (1, 1, 1, 1) / hidden (1, 1, 1, 0)) and place.
void hideIndicator(Engine& e);
void placeIndicator(Engine& e, Vec3 world);

// Random praise: the voice "A" + 1..13 and the particles of "hit" + 1..4 at
// once; the "task" jingle when the voice has ended (a sequence of `owner`).
// While the voice speaks, kSoundsUnderPraise play at kUnderPraiseShare of
// their volume (12 dB down; the scraping sound, an earlier jingle, a piece
// picked up), so nothing covers it.
constexpr const char* kSoundsUnderPraise[] = {names::kIceScraperSound, names::kTaskJingle, names::kDragSound};
constexpr float kUnderPraiseShare = 0.25f;
void randomPraise(Component& owner);
// Removes the living particles of the praise's "hit" + 1..4 effects.
void clearPraiseBursts(Engine& e);

}  // namespace workshop
}  // namespace cr
