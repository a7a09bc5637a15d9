// The particle emitter: bursts, cycles, rates, lives, caps, gravity, the
// start-to-end colour and size, and game time holding it.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSupport.h"

using namespace crtest;

namespace {
// Boots a scene with a single emitter at (1, 2, 0). The content is declared before the runner and
// so is destroyed after it; `ps` points into the runner's engine and must not be used once that is
// gone.
struct Emitter {
  TempContent c;
  std::unique_ptr<cr::HeadlessRunner> h;
  cr::ParticleSystem* ps = nullptr;
  // The fields are pasted straight after the type's value, so a non-empty string must begin with a
  // comma.
  explicit Emitter(const std::string& fields) {
    c.write("scenes/S.json", R"({"objects": [{"name": "hit1", "position": [1, 2, 0], "components": [
        {"type": "ParticleSystem")" +
                                 fields + "}]}]}");
    h = boot(c.dir());
    h->engine().loadSceneNow("S");
    ps = h->engine().find("hit1")->getComponent<cr::ParticleSystem>();
    h->step();  // started: updates from here on
  }
  int count() const { return static_cast<int>(ps->particles().size()); }
};
}  // namespace

TEST(ParticleSystem, BurstsLiveTheirLifeAndStop) {
  Emitter e(R"(, "burstCount": 12, "duration": 0.5, "startLifetime": 1)");
  EXPECT_FALSE(e.ps->isPlaying());
  EXPECT_EQ(e.count(), 0);
  e.ps->play();
  EXPECT_TRUE(e.ps->isPlaying());
  // The burst is born inside play() itself, before a step has run.
  EXPECT_EQ(e.count(), 12);
  for (const auto& p : e.ps->particles()) EXPECT_EQ(p.position, (cr::Vec3{1, 2, 0})) << "born at the emitter";
  // 0.55 s is past the 0.5 s cycle but short of the 1 s life, so emission has ended while the
  // particles remain. The next run brings the total to 1.05 s and outlives them.
  e.h->runGameSeconds(0.55);
  EXPECT_FALSE(e.ps->isPlaying()) << "one cycle only";
  EXPECT_EQ(e.count(), 12);
  EXPECT_TRUE(e.ps->isAlive());
  e.h->runGameSeconds(0.5);
  EXPECT_EQ(e.count(), 0);
  EXPECT_FALSE(e.ps->isAlive());
  // Playing while it plays bursts again at once.
  e.ps->play();
  e.ps->play();
  // Two bursts of 12: the second play() keeps the particles of the first.
  EXPECT_EQ(e.count(), 24);
}

TEST(ParticleSystem, CyclesRatesAndCaps) {
  // Lives of 10 s outlast each run, so the counts are of everything born.
  struct Case {
    const char* what;
    const char* fields;
    double seconds;
    int expect;
  } cases[] = {
      {"looping bursts each cycle", R"(, "looping": true, "duration": 1, "burstCount": 5, "startLifetime": 10)", 2.5, 15},
      {"a rate over the cycle", R"(, "duration": 1, "burstCount": 0, "rateOverTime": 10, "startLifetime": 10)", 1.5, 10},
      {"capped", R"(, "looping": true, "duration": 0.1, "burstCount": 50, "startLifetime": 10, "maxParticles": 120)", 1,
       120},
  };
  for (const Case& k : cases) {
    Emitter e(k.fields);
    e.ps->play();
    e.h->runGameSeconds(k.seconds);
    // Looping: bursts at 0, 1 and 2 s give 3 x 5 = 15. Rate: 10 a second for the single 1 s cycle
    // gives 10, and the last half second adds none.
    EXPECT_EQ(e.count(), k.expect) << k.what;
  }
}

TEST(ParticleSystem, MotionColourSizeAndGameTime) {
  // No start speed and no size variation, so gravity alone moves the particle and its size is
  // exact.
  Emitter e(R"(, "burstCount": 1, "startSpeed": 0, "gravity": 2, "startLifetime": 2,
               "startSize": 1, "endSize": 0, "sizeVariation": 0,
               "startColor": [1, 0, 0, 1], "endColor": [0, 0, 1, 0])");
  e.ps->play();
  e.h->runGameSeconds(1);
  ASSERT_EQ(e.count(), 1);
  const cr::Particle& p = e.ps->particles()[0];
  // Expected at 2 - 1 = 1; the tolerance leaves room for motion worked out in steps.
  EXPECT_NEAR(p.position.y, 2 - 0.5 * 2 * 1 * 1, 0.05) << "falls as ½ g t²";
  // One second is half of the 2 s life, so size, red and alpha are each halfway from 1 to 0.
  EXPECT_NEAR(e.ps->sizeAt(p), 0.5f, 0.01f);
  cr::Color mid = e.ps->colorAt(p);
  EXPECT_NEAR(mid.r, 0.5f, 0.01f);
  EXPECT_NEAR(mid.a, 0.5f, 0.01f);
  // Time scale 0 holds it.
  float y = p.position.y;
  e.h->engine().time().timeScale = 0;
  e.h->step(30);
  EXPECT_FLOAT_EQ(e.ps->particles()[0].position.y, y);
  e.h->engine().time().timeScale = 1;
  // Deactivated: nothing left.
  e.ps->object().setActive(false);
  // Read with no step in between: deactivating clears the particles at once.
  EXPECT_EQ(e.count(), 0);
  EXPECT_FALSE(e.ps->isPlaying());
}

TEST(ParticleSystem, PlayOnAwakeStartsWhenTheObjectComesAlive) {
  // play() is not called here; the fixture's one step is enough to start it.
  Emitter e(R"(, "playOnAwake": true, "burstCount": 7)");
  EXPECT_TRUE(e.ps->isPlaying());
  EXPECT_EQ(e.count(), 7);
}
