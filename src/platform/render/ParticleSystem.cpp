/*
 * Emits particles in bursts and at a steady rate, and moves and ages them each frame. Control runs
 * from play() through update() to simulate(), which first advances and removes the particles
 * already alive, then walks the emission cycle and calls emit() for new ones. Stopping, or the end
 * of a cycle that does not loop, only ends emission: live particles run out their lifetime.
 * Disabling the component drops them at once.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"

namespace cr {

// Restarts the cycle and fires the burst right away, without waiting for an update. Particles
// still alive stay and count towards maxParticles.
void ParticleSystem::play() {
  emitting_ = true;
  cycleTime_ = 0;
  rateCarry_ = 0;
  emit(burstCount);
}

void ParticleSystem::stop() { emitting_ = false; }

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::onEnable() {
  if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
  emitting_ = false;
  particles_.clear();
}

void ParticleSystem::update() { simulate(engine().time().deltaTime); }

// Whatever would exceed maxParticles is dropped, not queued. The object's position is read once,
// at emission, so moving the object later does not carry its particles along.
void ParticleSystem::emit(int n) {
  Random& rnd = engine().random();
  Vec3 origin = object().position();
  for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    Particle p;
    float deg = direction + rnd.range(-spreadAngle / 2, spreadAngle / 2);
    float rad = deg * std::numbers::pi_v<float> / 180;
    // Variation only slows: a startSpeed of 10 with variation 0.3 gives speeds from 7 to 10.
    float speed = startSpeed * (1 - clamp01(speedVariation) * rnd.value01());
    p.velocity = {std::cos(rad) * speed, std::sin(rad) * speed, 0};
    p.position = origin;
    if (emitRadius > 0) {
      float a = rnd.range(0.0f, 2 * std::numbers::pi_v<float>);
      // The square root spreads particles evenly over the disc's area; a plain random radius would
      // crowd them at the centre.
      float r = emitRadius * std::sqrt(rnd.value01());
      p.position = origin + Vec3{std::cos(a) * r, std::sin(a) * r, 0};
    }
    // The floor also keeps the age / lifetime divisions in colorAt and sizeAt away from zero.
    p.lifetime = std::max(0.01f, startLifetime);
    p.sizeScale = 1 - clamp01(sizeVariation) * rnd.value01();
    p.spin = spin * (rnd.value01() < 0.5f ? -1.0f : 1.0f);
    p.rotation = spin != 0 ? rnd.range(0.0f, 360.0f) : 0;
    particles_.push_back(p);
  }
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0) return;
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position = p.position + p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  // Expired particles go before emission, so their places under maxParticles are free for this
  // step's new ones.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!emitting_) return;
  // A zero-length looping cycle would make every step zero, and the loop below would never end.
  float cycle = std::max(0.001f, duration);
  float remaining = dt;
  // Walk the cycle boundaries inside this step so a looping burst lands on time.
  while (remaining > 0 && emitting_) {
    float step = std::min(remaining, cycle - cycleTime_);
    // The fraction is carried over: a rate of 25 with steps of 0.1 gives 2.5, so 2 are emitted and
    // 0.5 kept, then 3 the next time.
    rateCarry_ += rateOverTime * step;
    int n = static_cast<int>(rateCarry_);
    rateCarry_ -= static_cast<float>(n);
    emit(n);
    cycleTime_ += step;
    remaining -= step;
    if (cycleTime_ >= cycle - 1e-6f) {
      if (looping) {
        cycleTime_ = 0;
        // With a cycle of 1 at 0.9, a step of 0.3 spends 0.1, fires this burst, then spends 0.2 in
        // the new cycle.
        emit(burstCount);
      } else {
        emitting_ = false;
      }
    }
  }
}

Color ParticleSystem::colorAt(const Particle& p) const { return lerp(startColor, endColor, clamp01(p.age / p.lifetime)); }

// The particle's own scale applies to the whole curve: from 1 to 0 at half its life with scale
// 0.8, the size is 0.4.
float ParticleSystem::sizeAt(const Particle& p) const {
  return lerp(startSize, endSize, clamp01(p.age / p.lifetime)) * p.sizeScale;
}

void ParticleSystem::describe(Schema<ParticleSystem>& s) {
  s.field("sprite", &ParticleSystem::sprite);
  s.field("playOnAwake", &ParticleSystem::playOnAwake);
  s.field("looping", &ParticleSystem::looping);
  s.field("duration", &ParticleSystem::duration, Range::positive(3600));
  s.field("burstCount", &ParticleSystem::burstCount, Range::between(0, 10000));
  s.field("rateOverTime", &ParticleSystem::rateOverTime, Range::nonNegative(10000));
  s.field("startLifetime", &ParticleSystem::startLifetime, Range::positive(3600));
  s.field("startSpeed", &ParticleSystem::startSpeed, Range::between(-1000, 1000));
  s.field("speedVariation", &ParticleSystem::speedVariation, Range::unit());
  s.field("direction", &ParticleSystem::direction, Range::between(-3600, 3600));
  s.field("spreadAngle", &ParticleSystem::spreadAngle, Range::between(0, 360));
  s.field("emitRadius", &ParticleSystem::emitRadius, Range::nonNegative(1000));
  s.field("gravity", &ParticleSystem::gravity, Range::between(-1000, 1000));
  s.field("startSize", &ParticleSystem::startSize, Range::nonNegative(1000));
  s.field("endSize", &ParticleSystem::endSize, Range::nonNegative(1000));
  s.field("sizeVariation", &ParticleSystem::sizeVariation, Range::unit());
  s.field("spin", &ParticleSystem::spin, Range::between(-36000, 36000));
  s.field("startColor", &ParticleSystem::startColor);
  s.field("endColor", &ParticleSystem::endColor);
  s.field("maxParticles", &ParticleSystem::maxParticles, Range::between(1, 10000));
  s.field("sortingLayer", &ParticleSystem::sortingLayer).checked(sortingLayerCheck());
  s.field("sortingOrder", &ParticleSystem::sortingOrder, Range::between(-32768, 32767));
}

}  // namespace cr
