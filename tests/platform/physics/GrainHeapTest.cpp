// The grain heap on its own (a cup of boxes, grains poured in) and through the
// physics layer (grain bodies in a scene: triggers, taps, a body type change).
#include <gtest/gtest.h>

#include <cmath>

#include "Probe.h"
#include "SceneText.h"
#include "platform/physics/GrainHeap.h"
#include "platform/physics/Rigidbody2D.h"

using namespace cr;
using namespace crtest;
using namespace crtest::sj;

namespace {

SceneObject& objectNamed(HeadlessRunner& h, const std::string& name) {
  SceneObject* o = h.engine().find(name);
  EXPECT_NE(o, nullptr) << name;
  return *o;
}

constexpr float kDt = 0.02f;
const Vec2 kGravity{0, -9.81f};

GrainHeap::Shape box(float x, float y, float hw, float hh) {
  GrainHeap::Shape s;
  s.center = {x, y};
  s.half = {hw, hh};
  return s;
}

// A cup 2 wide with walls 1.5 high, its floor's top at y 0.
std::vector<GrainHeap::Shape> cup() {
  return {box(0, -0.1f, 1.2f, 0.1f), box(-1.05f, 0.75f, 0.05f, 0.75f), box(1.05f, 0.75f, 0.05f, 0.75f)};
}

struct Poured {
  GrainHeap heap;
  std::vector<int> ids;
};

// Grains of radius 0.1-0.14 dropped over the cup one a step, each just above
// whatever already lies where it starts (as the game drops sprinkles).
void pour(Poured& p, int count, float x0 = -0.6f, float x1 = 0.6f) {
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>((i * 37) % 101) / 100.0f;
    const float r = 0.1f + 0.04f * t;
    Vec2 at{x0 + (x1 - x0) * t, 3.0f};
    for (int id : p.ids) {
      const auto& g = p.heap[id];
      const float reach = g.radius + r, dx = g.p.x - at.x;
      if (std::fabs(dx) < reach) at.y = std::max(at.y, g.p.y + std::sqrt(reach * reach - dx * dx) + 1e-3f);
    }
    p.ids.push_back(p.heap.add(at, 0, r, nullptr));
    p.heap[p.ids.back()].drag = 0.3f;
    p.heap[p.ids.back()].angularDrag = 4;
    p.heap.step(kDt, kGravity);
  }
}

void run(GrainHeap& heap, float seconds) {
  for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) heap.step(kDt, kGravity);
}

float deepestOverlap(const Poured& p) {
  float worst = 0;
  for (size_t i = 0; i < p.ids.size(); ++i)
    for (size_t j = i + 1; j < p.ids.size(); ++j) {
      const auto& a = p.heap[p.ids[i]];
      const auto& b = p.heap[p.ids[j]];
      worst = std::max(worst, a.radius + b.radius - (a.p - b.p).length());
    }
  return worst;
}

}  // namespace

// Poured into a cup, grains pile up on its floor between its walls, never
// sink into one another or the cup, and all come to sleep; asleep they stay
// exactly where they are.
TEST(GrainHeap, APourPilesUpInTheCupAndSleeps) {
  Poured p;
  p.heap.setShapes(cup());
  pour(p, 40);
  run(p.heap, 0.5f);
  EXPECT_GT(p.heap.awakeCount(), 20u) << "still settling";
  run(p.heap, 9.0f);
  EXPECT_EQ(p.heap.awakeCount(), 0u);
  float top = 0;
  for (int id : p.ids) {
    const auto& g = p.heap[id];
    EXPECT_GE(g.p.y - g.radius, -0.01f) << id << ": on or above the floor";
    EXPECT_LE(std::fabs(g.p.x) + g.radius, 1.0f + 0.01f) << id << ": between the walls";
    top = std::max(top, g.p.y + g.radius);
  }
  // 40 grains of ~0.12 in a cup 2 wide: about five layers.
  EXPECT_GT(top, 0.7f);
  EXPECT_LT(top, 1.5f);
  EXPECT_LT(deepestOverlap(p), 0.01f) << "no grain sinks into another";
  std::vector<Vec2> rested;
  for (int id : p.ids) rested.push_back(p.heap[id].p);
  run(p.heap, 1.0f);
  for (size_t i = 0; i < p.ids.size(); ++i) EXPECT_EQ(p.heap[p.ids[i]].p, rested[i]);
}

// Two grains put in one another part at a walk, not flung, and end side by side.
TEST(GrainHeap, GrainsPutInOneAnotherPartGently) {
  GrainHeap heap;
  heap.setShapes({box(0, -0.1f, 5, 0.1f)});
  const int a = heap.add({0, 0.1f}, 0, 0.1f, nullptr), b = heap.add({0.01f, 0.11f}, 0, 0.1f, nullptr);
  float fastest = 0;
  for (int i = 0; i < 100; ++i) {
    heap.step(kDt, kGravity);
    fastest = std::max({fastest, heap[a].v.length(), heap[b].v.length()});
  }
  EXPECT_LT(fastest, 3.0f);
  EXPECT_NEAR(heap[a].p.y, 0.1f, 0.01f);
  EXPECT_NEAR(heap[b].p.y, 0.1f, 0.01f);
  EXPECT_GE((heap[a].p - heap[b].p).length(), 0.2f - 0.005f);
}

// Over a narrow pillar, what lands beyond the top tips off its rim and falls on
// to the floor below; a dome stays on the top.
TEST(GrainHeap, GrainsTipOffTheRimOfAPillar) {
  Poured p;
  p.heap.setShapes({box(0, -0.1f, 5, 0.1f), box(0, 1, 0.4f, 1)});
  pour(p, 60, -0.3f, 0.3f);
  run(p.heap, 8.0f);
  int onTop = 0, below = 0;
  for (int id : p.ids) {
    const auto& g = p.heap[id];
    if (g.p.y > 2.0f) {
      ++onTop;
      continue;
    }
    ++below;
    EXPECT_GE(std::fabs(g.p.x), 0.4f + g.radius - 0.01f) << id << ": beside the pillar, not in it";
    EXPECT_LT(g.p.y, 1.0f) << id << ": on the floor or on others there, not hanging on the side";
  }
  EXPECT_GT(onTop, 0);
  EXPECT_GT(below, 30) << "a pillar 0.8 wide cannot hold sixty";
}

// A sleeping heap wakes where a grain lands on it, where a grain is taken from
// under others, and where a shape under it moves away; far from there it
// sleeps on.
TEST(GrainHeap, ASleepingHeapWakesOnImpactRemovalAndAShapeGone) {
  Poured p;
  p.heap.setShapes(cup());
  pour(p, 40);
  run(p.heap, 10.0f);
  ASSERT_EQ(p.heap.awakeCount(), 0u);

  const int falling = p.heap.add({0, 3}, 0, 0.12f, nullptr);
  size_t most = 0;
  for (int i = 0; i < 75; ++i) {
    p.heap.step(kDt, kGravity);
    most = std::max(most, p.heap.awakeCount());
  }
  EXPECT_GT(most, 3u) << "the landing woke what it hit";
  run(p.heap, 10.0f);
  EXPECT_EQ(p.heap.awakeCount(), 0u);
  EXPECT_GT(p.heap[falling].p.y, 0.3f) << "it rests on the heap";

  // Taking the lowest grain: those near it wake and close the gap.
  int lowest = p.ids.front();
  for (int id : p.ids)
    if (p.heap[id].p.y < p.heap[lowest].p.y) lowest = id;
  p.heap.remove(lowest);
  EXPECT_GT(p.heap.awakeCount(), 0u);
  run(p.heap, 10.0f);
  EXPECT_EQ(p.heap.awakeCount(), 0u);

  // The floor gone: everything falls.
  auto noFloor = cup();
  noFloor[0].center.y = -10;
  p.heap.setShapes(noFloor);
  run(p.heap, 1.0f);
  for (int id : p.ids)
    if (id != lowest) {
      EXPECT_LT(p.heap[id].p.y, -1.0f) << id;
    }
}

// Through the physics layer: grain bodies cross triggers (enter, then the
// ground destroys them), rest on circles and boxes, answer taps, and go on as
// ordinary bodies when they stop being grains.
TEST(GrainHeap, GrainBodiesMeetTriggersTapsAndBecomeBodies) {
  const std::string grain = R"({"type": "Rigidbody2D", "grain": true, "drag": 0.3})";
  TempContent content;
  auto h = bootScene(
      content,
      scene({object("Floor", 0, 0, {box(6, 0.5f)}), object("Roll", 2, 0.55f, {circle(0.3f)}),
             object("Sensor", -2, 1, {box(1, 0.5f, true), probe("sensor")}), object("OnFloor", 0, 2, {circle(0.2f), grain}),
             object("OnRoll", 2, 2, {circle(0.2f), grain}), object("Through", -2, 3, {circle(0.2f), grain})}));
  h->runGameSeconds(3.0);
  EXPECT_NEAR(objectNamed(*h, "OnFloor").position().y, 0.25f + 0.2f, 0.01f);
  EXPECT_TRUE(objectNamed(*h, "OnFloor").getComponent<Rigidbody2D>()->isSleeping());
  EXPECT_GT(objectNamed(*h, "OnRoll").position().y, 0.55f) << "on the roll or beside it, not in it";
  EXPECT_EQ(countOf("sensor.enter(Through)"), 1);
  EXPECT_NEAR(objectNamed(*h, "Through").position().y, 0.45f, 0.01f) << "a trigger holds nothing up";

  const Vec3 at = objectNamed(*h, "OnFloor").position();
  auto hits = h->engine().physics().overlapPoint({at.x, at.y});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(&hits[0]->object(), &objectNamed(*h, "OnFloor"));

  // A kinematic body is no grain: it stays where it is told.
  auto* rb = objectNamed(*h, "OnFloor").getComponent<Rigidbody2D>();
  rb->bodyType = RigidbodyType2D::Kinematic;
  rb->setVelocity({1, 0});
  h->runGameSeconds(1.0);
  EXPECT_NEAR(objectNamed(*h, "OnFloor").position().x, 1.0f, 0.05f);
  EXPECT_NEAR(objectNamed(*h, "OnFloor").position().y, 0.45f, 0.01f);
  EXPECT_EQ(h->engine().physics().bodyCount(), 6u);
}
