// A heap of many small solid circles (grains: the sprinkles) falling, piling up
// and resting among fixed shapes. A general rigid-body solver spends most of a
// frame on a pour of a few hundred of them (islands, contact manifolds, eight
// velocity and three position iterations per step); grains need less: each step
// is split in a few substeps, and in each one the grains move under gravity and
// drag, then overlaps with the fixed shapes and with one another are pushed
// apart in a couple of passes (lowest grains first, so a pile holds up what lies
// on it), with friction taken from the sliding between the two, and the
// velocity is what the grain moved. A grain that stays slow for half a second,
// touching only calm or sleeping grains and shapes, sleeps: it is no longer
// moved, and holds up what lies on it as a fixed shape would. A grain that
// comes at a sleeping one faster than a crawl wakes it, a grain that moves
// wakes the sleeping ones lying on it, and a removed grain and a moved shape
// wake what lies near them.
//
// Grains meet fixed shapes and each other only (not other moving bodies); Physics
// owns which objects are grains and keeps them in step with their objects.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace cr {

class GrainHeap {
 public:
  // A fixed solid shape in the world.
  struct Shape {
    enum Kind : uint8_t { Box, Circle } kind = Box;
    Vec2 center;
    Vec2 axis{1, 0};   // Box: its x axis in the world (unit length)
    Vec2 half;         // Box: half width and half height
    float radius = 0;  // Circle
    bool operator==(const Shape&) const = default;
  };

  struct Grain {
    Vec2 p, v;        // position, units per second
    float angle = 0;  // radians
    float w = 0;      // radians per second
    float radius = 0.1f;
    float gravityScale = 1, drag = 0, angularDrag = 0;
    bool fixedRotation = false;
    bool enabled = true;  // false: left out of the simulation (object inactive, or out of reach)
    bool awake = true;
    bool moved = false;  // moved by the last step (to be written back to its object)
    float calm = 0;      // seconds in a row below the sleep speeds
    void* user = nullptr;
    // Step scratch.
    Vec2 prev;
    float free = 0;  // the most speed the step's pushes may leave it: its speed at the start and a little
    int cellX = 0, cellY = 0;
    bool restless = false;
    Vec2 support;  // the last contact normal that held the grain up
    bool supported = false;
    bool live = false;
  };

  // Adds a grain (awake) and gives its id; ids are reused after remove().
  int add(Vec2 p, float angle, float radius, void* user);
  // Removes a grain; the grains near it wake (what lay on it falls).
  void remove(int id);
  Grain& operator[](int id) { return grains_[static_cast<size_t>(id)]; }
  const Grain& operator[](int id) const { return grains_[static_cast<size_t>(id)]; }

  void wake(int id);
  // Wakes every sleeping grain whose circle meets the box.
  void wakeInBox(Vec2 lo, Vec2 hi);

  // The fixed shapes from now on; a shape that changed, came or went wakes the
  // grains it reaches (its old and new places).
  void setShapes(const std::vector<Shape>& shapes);

  void step(float dt, Vec2 gravity);

  // Calls f(id) for every enabled grain whose circle's box meets the box.
  template <class F>
  void query(Vec2 lo, Vec2 hi, F&& f) const {
    for (size_t i = 0; i < grains_.size(); ++i) {
      const Grain& g = grains_[i];
      if (!g.live || !g.enabled) continue;
      if (g.p.x + g.radius < lo.x || g.p.x - g.radius > hi.x || g.p.y + g.radius < lo.y || g.p.y - g.radius > hi.y) continue;
      f(static_cast<int>(i));
    }
  }

  size_t count() const { return grains_.size() - free_.size(); }
  size_t awakeCount() const;

  // Tuning, as the game's sprinkles need it.
  static constexpr int kSubsteps = 2;
  static constexpr int kPasses = 3;
  static constexpr float kLowerGives = 0.35f;  // the lower grain's share of a push apart against the upper's 1
  static constexpr float kFriction = 0.1f;
  static constexpr float kSleepSpeed = 0.04f;  // units per second
  static constexpr float kTimeToSleep = 0.5f;
  static constexpr float kWakeSpeed = 0.25f;     // a grain coming faster than this wakes a sleeping one it meets
  static constexpr float kFallAwaySpeed = 0.1f;  // a grain moving away from one it holds up this fast wakes it
  static constexpr float kPushSpeed = 2.0f;      // the most a push apart adds to a grain's speed

 private:
  struct Pair {
    int a, b;
  };
  struct ShapeHit {
    int grain, shape;
  };
  void substep(float h, Vec2 gravity, bool first);
  void integrate(float h, Vec2 gravity, bool first);
  void findContacts();
  void solveShapeContacts(Vec2 gravity);
  void solveGrainContacts(Vec2 gravity);
  void takeVelocities(float h, Vec2 gravity);
  void buildGrid(float cell);
  bool solveShape(Grain& g, const Shape& s, float& depth, Vec2& normal) const;
  static void boxOf(const Shape& s, float margin, Vec2& lo, Vec2& hi);

  std::vector<Grain> grains_;
  std::vector<int> free_;
  std::vector<Shape> shapes_;
  std::vector<Vec2> shapeLo_, shapeHi_;
  // Grid: grains bucketed by cell (hashed), rows in order.
  std::vector<int> bucketStart_, bucketItems_, order_, rowCount_;
  uint32_t bucketMask_ = 0;
  float cell_ = 0.4f;
  std::vector<Pair> pairs_;
  std::vector<ShapeHit> shapeHits_;
};

}  // namespace cr
