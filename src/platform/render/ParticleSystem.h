// A simple particle emitter for bursts and sparkles ("hit" praise bursts,
// decoration shine). play() starts an emission cycle of `duration` seconds: a
// burst of `burstCount` particles at once, then `rateOverTime` per second;
// `looping` repeats the cycle until stop(). Particles live in world space from
// where they were born: each flies at its start speed in a direction within
// `spreadAngle` of `direction`, falls by `gravity`, and goes from the start to
// the end size and colour over its life. Game time drives it (a time scale of 0
// holds it). Drawn like a sprite, by sorting layer and order.
#pragma once
#include <string>
#include <vector>

#include "platform/content/Schema.h"
#include "platform/render/SpriteField.h"

namespace cr {

struct Particle {
  Vec3 position;  // world
  Vec3 velocity;  // world units / s
  float age = 0, lifetime = 1;
  float rotation = 0, spin = 0;  // degrees, degrees / s
  float sizeScale = 1;
};

class ParticleSystem : public Component {
 public:
  SpriteRef sprite;  // empty: a soft round dot
  bool playOnAwake = false;
  bool looping = false;
  float duration = 1;                       // s, one emission cycle
  int burstCount = 12;                      // particles at the start of a cycle
  float rateOverTime = 0;                   // particles / s during a cycle
  float startLifetime = 0.8f;               // s
  float startSpeed = 3;                     // world units / s
  float speedVariation = 0.5f;              // 0..1: speed drawn from (1 - v .. 1) x startSpeed
  float direction = 90;                     // degrees, 0 = right, 90 = up
  float spreadAngle = 360;                  // degrees around `direction`
  float emitRadius = 0;                     // world units: born within this circle
  float gravity = 0;                        // world units / s², downwards
  float startSize = 0.3f, endSize = 0.05f;  // world units
  float sizeVariation = 0.3f;               // 0..1
  float spin = 0;                           // degrees / s, random sign
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  int maxParticles = 300;
  std::string sortingLayer = "Default";
  int sortingOrder = 0;

  void play();   // starts a new cycle now (a playing system bursts again)
  void stop();   // stops emitting; living particles finish their lives
  void clear();  // removes every living particle
  bool isPlaying() const { return emitting_; }
  bool isAlive() const { return emitting_ || !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }
  Color colorAt(const Particle& p) const;
  float sizeAt(const Particle& p) const;

  void onEnable() override;
  void onDisable() override;
  void update() override;
  // Advances the simulation by dt seconds (update() passes the frame's game time).
  void simulate(float dt);
  static void describe(Schema<ParticleSystem>& s);

 private:
  void emit(int n);
  std::vector<Particle> particles_;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float rateCarry_ = 0;
};

}  // namespace cr
