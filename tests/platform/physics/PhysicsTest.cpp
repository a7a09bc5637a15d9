// Physics driven through the real frame loop: fixture scenes, fixed 1/60 s
// frames, physics in 0.02 s steps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Probe.h"
#include "SceneText.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/tween/Tween.h"

using namespace cr;
using namespace crtest;
using namespace crtest::sj;

namespace {

using Lines = std::vector<std::string>;

Lines repeat(const std::string& line, int n) { return Lines(static_cast<size_t>(n), line); }

// For objects that must exist: absence counts as a test failure. Tests that expect an object to be
// gone call find() themselves. The reference is good only while the object lives.
SceneObject& objectNamed(HeadlessRunner& h, const std::string& name) {
  SceneObject* o = h.engine().find(name);
  EXPECT_NE(o, nullptr) << name;
  return *o;
}

}  // namespace

// Probe "a" sits on object A and probe "b" on object B. Each case brings them
// together and parts them again in its own way.
TEST(TriggerContacts, EnterOnceThenStayEachStepThenExitOnceForBothObjects) {
  // Both functions have to stop right after the step they wait for. The checks after `together`
  // allow one enter and no stay, so one step too many would fail them.
  struct Case {
    const char* name;
    std::vector<std::string> objects;
    std::function<void(HeadlessRunner&)> together;  // until the first overlapping step has run
    std::function<void(HeadlessRunner&)> part;      // until the first step apart has run
  };
  // Returns a function for the case table. It captures `to` by value because it runs long after
  // this call has returned.
  auto moveAThenStep = [](Vec3 to) {
    return [to](HeadlessRunner& h) {
      objectNamed(h, "A").setPosition(to);
      runPhysicsSteps(h, 1);
    };
  };
  // Box sizes are full widths, circles take a radius. In the first case A's left edge comes to 0.6
  // - 0.5 = 0.1, inside B's right edge at 0.5; in the second the circle reaches in to 0.9 - 0.5 =
  // 0.4. In the last, B spans y -2.5 to 0.5, so the circle of radius 0.25 enters below y 0.75,
  // after about 0.5 s of falling from 2, and leaves below -2.75, after about 1 s. That leaves
  // ample room for the four stay steps checked in between.
  const Case cases[] = {
      {"two kinematic bodies, one a trigger, moved by code",
       {object("A", -3, 0, {box(1, 1, true), body("Kinematic"), probe("a")}),
        object("B", 0, 0, {box(1, 1), body("Kinematic"), probe("b")})},
       moveAThenStep({0.6f, 0, 0}),
       moveAThenStep({-3, 0, 0})},
      {"two still triggers without bodies",
       {object("A", -3, 0, {circle(0.5f, true), probe("a")}), object("B", 0, 0, {box(1, 1, true), probe("b")})},
       moveAThenStep({0.9f, 0, 0}),
       moveAThenStep({-3, 0, 0})},
      {"a trigger carried by its parent's tween",
       {object("P", -3, 0, {}, R"("children": [)" + object("A", 0, 0, {box(1, 1, true), probe("a")}) + "]"),
        object("B", 0, 0, {box(1, 1), probe("b")})},
       [](HeadlessRunner& h) {
         // Which step first overlaps depends on the tween, so the journal is watched instead of
         // counting steps. A frame of 1/60 s is shorter than a step of 0.02 s, so a frame holds at
         // most one step and no stay can follow the enter within it.
         tween::moveX(objectNamed(h, "P"), 0, 0.2f);
         ASSERT_TRUE(h.runUntil([] { return !probeJournal().empty(); }, 60));
       },
       [](HeadlessRunner& h) {
         tween::moveX(objectNamed(h, "P"), -3, 0.2f);
         ASSERT_TRUE(h.runUntil([] { return countOf("a.exit(B)") > 0; }, 60));
       }},
      {"a dynamic body falling through a static trigger",
       {object("A", 0, 2, {circle(0.25f), body("Dynamic"), probe("a")}), object("B", 0, -1, {box(4, 3, true), probe("b")})},
       [](HeadlessRunner& h) { ASSERT_TRUE(h.runUntil([] { return !probeJournal().empty(); }, 120)); },
       [](HeadlessRunner& h) { ASSERT_TRUE(h.runUntil([] { return countOf("a.exit(B)") > 0; }, 240)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempContent content;
    auto h = bootScene(content, scene(c.objects));
    runPhysicsSteps(*h, 3);
    EXPECT_TRUE(probeJournal().empty()) << "apart: no calls";

    c.together(*h);
    // Comparing the whole list also shows that the step that reports the enter reports no stay.
    EXPECT_EQ(linesOf("a."), Lines{"a.enter(B)"});
    EXPECT_EQ(linesOf("b."), Lines{"b.enter(A)"});
    // Cleared so that the next four steps must account for exactly four stays on each side.
    probeJournal().clear();
    runPhysicsSteps(*h, 4);
    EXPECT_EQ(linesOf("a."), repeat("a.stay(B)", 4));
    EXPECT_EQ(linesOf("b."), repeat("b.stay(A)", 4));

    probeJournal().clear();
    c.part(*h);
    // The tweened and falling cases run several steps before they part, so stays may come first
    // and only the last line is fixed.
    Lines a = linesOf("a."), b = linesOf("b.");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(a.back(), "a.exit(B)");
    EXPECT_EQ(b.back(), "b.exit(A)");
    // Each side ends in an exit, as just checked, so a sum of 2 means exactly one exit each.
    EXPECT_EQ(countOf("a.exit(B)") + countOf("b.exit(A)"), 2);
    probeJournal().clear();
    runPhysicsSteps(*h, 3);
    EXPECT_TRUE(probeJournal().empty()) << "apart again: no calls";
  }
}

// A and B overlap by half a unit but neither is a trigger. C carries a trigger and a solid
// collider that overlap, but both belong to the same object. Neither pair may even be counted as a
// contact.
TEST(TriggerContacts, SolidPairsAndSameObjectPairsGetNoCalls) {
  TempContent content;
  auto h =
      bootScene(content, scene({object("A", 0, 0, {box(1, 1), probe("a")}), object("B", 0.5f, 0, {box(1, 1), probe("b")}),
                                object("C", 5, 0, {box(1, 1, true), circle(0.5f), probe("c")})}));
  runPhysicsSteps(*h, 5);
  EXPECT_TRUE(probeJournal().empty());
  EXPECT_EQ(h->engine().physics().triggerContactCount(), 0u);
}

TEST(TriggerContacts, AColliderEnabledWhileOverlappingGetsAnEnter) {
  TempContent content;
  auto h = bootScene(content, scene({object("A", 0, 0, {box(1, 1, true, R"("enabled": false)"), probe("a")}),
                                     object("B", 0.3f, 0, {circle(0.5f), probe("b")})}));
  runPhysicsSteps(*h, 5);
  EXPECT_TRUE(probeJournal().empty()) << "a disabled collider takes no part";
  // Nothing moves here: the pair already overlaps, and enabling the collider is enough. The first
  // step after it brings both enters, the second both stays.
  objectNamed(*h, "A").getComponent<Collider>()->setEnabled(true);
  runPhysicsSteps(*h, 2);
  EXPECT_EQ(probeJournal(), (Lines{"a.enter(B)", "b.enter(A)", "a.stay(B)", "b.stay(A)"}));
}

// A and B overlap and have had their enter and a stay; then one thing ends the contact.
TEST(TriggerContacts, EndingAContact) {
  struct Case {
    const char* name;
    std::function<void(HeadlessRunner&, SceneObject& b)> end;
    Lines expected;                               // on the next step
    std::function<void(SceneObject& b)> restore;  // null: cannot be undone
  };
  // Who hears the exit depends on what is left of the pair. A disabled collider leaves both
  // objects active, so both are told; a deactivated B is not told, but A is. When B or its
  // collider is gone for good, neither side gets a call, so code that counts enters against exits
  // must not rely on an exit in those cases.
  const Case cases[] = {
      {"B's collider disabled: both get an exit",
       [](HeadlessRunner&, SceneObject& b) { b.getComponent<Collider>()->setEnabled(false); },
       {"a.exit(B)", "b.exit(A)"},
       [](SceneObject& b) { b.getComponent<Collider>()->setEnabled(true); }},
      {"B deactivated: only A hears of it",
       [](HeadlessRunner&, SceneObject& b) { b.setActive(false); },
       {"a.exit(B)"},
       [](SceneObject& b) { b.setActive(true); }},
      {"B destroyed: the contact vanishes silently",
       [](HeadlessRunner& h, SceneObject& b) { h.engine().destroy(&b); },
       {},
       nullptr},
      {"B's collider removed: the contact vanishes silently",
       [](HeadlessRunner&, SceneObject& b) { b.removeComponent(b.getComponent<Collider>()); },
       {},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempContent content;
    auto h = bootScene(
        content, scene({object("A", 0, 0, {box(1, 1, true), probe("a")}), object("B", 0.5f, 0, {box(1, 1), probe("b")})}));
    runPhysicsSteps(*h, 2);
    // The start has to be exact: a contact that had not yet begun, or had already ended, would
    // make the silent cases pass for the wrong reason.
    ASSERT_EQ(probeJournal(), (Lines{"a.enter(B)", "b.enter(A)", "a.stay(B)", "b.stay(A)"}));
    probeJournal().clear();
    SceneObject& b = objectNamed(*h, "B");
    c.end(*h, b);
    runPhysicsSteps(*h, 1);
    EXPECT_EQ(probeJournal(), c.expected);
    probeJournal().clear();
    // Two further steps show that no exit comes late and no stay goes on; the count then shows
    // that the contact itself was dropped, not just muted.
    runPhysicsSteps(*h, 2);
    EXPECT_TRUE(probeJournal().empty());
    EXPECT_EQ(h->engine().physics().triggerContactCount(), 0u);
    // In the destroyed case `b` must not be used again, and in the removed case it has no collider
    // left to switch on, so both have a null restore.
    if (c.restore) {
      c.restore(b);
      runPhysicsSteps(*h, 1);
      EXPECT_EQ(probeJournal(), (Lines{"a.enter(B)", "b.enter(A)"})) << "back: a fresh enter";
    }
  }
}

// The ground of the decoration step: whatever falls onto its trigger is destroyed there.
TEST(TriggerContacts, AHandlerDestroyingWhatEntersEndsItQuietly) {
  TempContent content;
  std::vector<std::string> objects = {object("Ground", 0, -4, {box(10, 1, true), probe("ground")})};
  // S0 starts at (-3, 1) and S11 at (2.5, 4.3), all above the ground's span of -5 to 5. At 0.5
  // apart sideways with radius 0.1 they never touch one another, and the growing height makes them
  // land one after another.
  for (int i = 0; i < 12; ++i)
    objects.push_back(object("S" + std::to_string(i), -3 + 0.5f * static_cast<float>(i), 1 + 0.3f * static_cast<float>(i),
                             {circle(0.1f), body("Dynamic"), probe("s")}));
  auto h = bootScene(content, scene(objects));
  SceneObject& ground = objectNamed(*h, "Ground");
  // The action destroys the other object from within the enter call, while the physics is still
  // reporting contacts.
  ground.getComponent<Probe>()->action = [&](Probe& self, const std::string& what, Collider* other) {
    if (what == "enter") self.engine().destroy(&other->object());
  };
  // The ground counts as a body although it has no Rigidbody2D, so a count of 1 means that all
  // twelve are gone.
  ASSERT_TRUE(h->runUntil([&] { return h->engine().physics().bodyCount() == 1; }, 600));
  EXPECT_EQ(countOf("ground.enter(S0)"), 1);
  EXPECT_EQ(linesOf("ground.").size(), 12u) << "one enter per sprinkle, no stay or exit";
  // A sprinkle hears at most its enter, and only if it is told before the ground destroys it.
  EXPECT_LE(linesOf("s.").size(), 12u);
  for (auto& l : linesOf("s.")) EXPECT_EQ(l, "s.enter(Ground)");
  EXPECT_EQ(h->engine().find("S11"), nullptr);
  EXPECT_EQ(h->engine().physics().triggerContactCount(), 0u);
}

TEST(Bodies, FallDistanceScalesWithGravityScale) {
  TempContent content;
  auto h = bootScene(content, scene({object("Full", -2, 0, {circle(0.2f), body("Dynamic", 1.0f)}),
                                     object("Half", 2, 0, {circle(0.2f), body("Dynamic", 0.5f)}),
                                     object("Still", 0, 0, {circle(0.2f), body("Kinematic")})}));
  h->runGameSeconds(1.0);
  // Both start at y 0, so the negated height is the distance fallen.
  float full = -objectNamed(*h, "Full").position().y;
  float half = -objectNamed(*h, "Half").position().y;
  EXPECT_NEAR(full, 0.5f * 9.81f, 0.2f) << "about g t^2 / 2";
  // Stepping puts the distance a little off g t^2 / 2, but by the same factor for both bodies. It
  // cancels in the ratio, which can therefore be held to a much tighter bound.
  EXPECT_NEAR(half / full, 0.5f, 1e-3f);
  EXPECT_EQ(objectNamed(*h, "Still").position().y, 0.0f);
  EXPECT_NEAR(objectNamed(*h, "Full").getComponent<Rigidbody2D>()->velocity().y, -9.81f, 0.3f);
  EXPECT_EQ(objectNamed(*h, "Full").position().x, -2.0f) << "straight down";
}

TEST(Bodies, RestOnSolidCollidersAndFallThroughTriggers) {
  struct Case {
    const char* name;
    bool floorIsTrigger;
  };
  // The two scenes differ only in the floor's trigger flag, so the flag alone decides between
  // resting and falling through.
  for (Case c : {Case{"solid floor", false}, Case{"trigger floor", true}}) {
    SCOPED_TRACE(c.name);
    TempContent content;
    auto h = bootScene(content, scene({object("Floor", 0, 0, {box(6, 1, c.floorIsTrigger)}),
                                       object("Box", 0.3f, 3, {box(0.5f, 0.5f), body("Dynamic")})}));
    h->runGameSeconds(3.0);
    SceneObject& b = objectNamed(*h, "Box");
    if (c.floorIsTrigger) {
      // Three seconds of free fall is about 44 units, so -5 is a loose bound that a box held up by
      // the floor still could not meet.
      EXPECT_LT(b.position().y, -5.0f);
      continue;
    }
    EXPECT_NEAR(b.position().y, 0.5f + 0.25f, 0.03f) << "on the floor's top";
    EXPECT_NEAR(b.position().x, 0.3f, 0.01f);
    EXPECT_NEAR(b.rotation(), 0.0f, 0.5f);
    EXPECT_NEAR(b.getComponent<Rigidbody2D>()->velocity().length(), 0.0f, 0.01f);

    // The floor moves (by code) from under the resting box: it follows down and rests again.
    objectNamed(*h, "Floor").setPosition({0, -2, 0});
    // The box has come to rest by now and nothing touches it directly, so the floor's move has to
    // set it going again. The floor's top is now at -1.5 and the box's centre comes to rest 0.25
    // above that.
    h->runGameSeconds(3.0);
    EXPECT_NEAR(b.position().y, -2 + 0.5f + 0.25f, 0.03f);
  }
}

TEST(Bodies, BodyTypeAndGravityScaleChangeAtRunTime) {
  TempContent content;
  auto h = bootScene(content, scene({object("B", 0, 0, {circle(0.2f), body("Static")})}));
  h->runGameSeconds(0.5);
  SceneObject& b = objectNamed(*h, "B");
  EXPECT_EQ(b.position().y, 0.0f);
  auto* rb = b.getComponent<Rigidbody2D>();
  // The change comes after half a second of steps with the body static. With no gravity the
  // velocity is all that moves it: 1 unit a second for one second gives x 1, with y unchanged.
  rb->bodyType = RigidbodyType2D::Dynamic;
  rb->gravityScale = 0;
  rb->setVelocity({1, 0});
  h->runGameSeconds(1.0);
  EXPECT_NEAR(b.position().x, 1.0f, 0.05f);
  EXPECT_NEAR(b.position().y, 0.0f, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-3f);
}

// A body that goes over the edge of everything falls out of the world's reach.
TEST(Rest, ABodyThatFellFarBelowEveryShapeSleepsThereAndAMoveWakesIt) {
  TempContent content;
  auto h = bootScene(content, scene({object("Table", 0, 0, {box(4, 0.5f)}), object("Trigger", 0, -3, {box(4, 0.5f, true)}),
                                     object("OnTable", 0, 1, {circle(0.2f), body("Dynamic")}),
                                     object("OverTheEdge", 5, 1, {circle(0.2f), body("Dynamic")})}));
  // The table ends at x 2, so the body at x 5 misses it. The lowest shape's underside is at -3.25,
  // which puts the limit at -13.25: from y 1 that is 14.25 units, or about 1.7 s of falling. At
  // 0.5 s the body is still awake, at 2.5 s well past the limit.
  h->runGameSeconds(0.5);
  auto* edge = objectNamed(*h, "OverTheEdge").getComponent<Rigidbody2D>();
  EXPECT_FALSE(edge->isSleeping()) << "still near the shapes";
  h->runGameSeconds(2.0);  // 2.5 s of free fall: about 30 units down
  ASSERT_TRUE(edge->isSleeping());
  // Kept for an exact comparison after another second: a sleeping body may not drift at all.
  float y = objectNamed(*h, "OverTheEdge").position().y;
  EXPECT_LT(y, -3.25f - 10.0f) << "ten units below the lowest shape, the trigger";
  EXPECT_EQ(objectNamed(*h, "OverTheEdge").position().x, 5.0f);
  h->runGameSeconds(1.0);
  EXPECT_EQ(objectNamed(*h, "OverTheEdge").position().y, y);

  // Brought back above the table, it falls onto it and rests there.
  objectNamed(*h, "OverTheEdge").setPosition({1, 2, 0});
  // It comes down at x 1, clear of the other circle at x 0, so both rest on the table itself at
  // half its height plus their radius.
  h->runGameSeconds(3.0);
  EXPECT_NEAR(objectNamed(*h, "OverTheEdge").position().y, 0.25f + 0.2f, 0.03f);
  EXPECT_NEAR(objectNamed(*h, "OnTable").position().y, 0.25f + 0.2f, 0.03f);
}

// A body marked to end out of reach is destroyed where the others sleep; one on
// the table beside it stays.
TEST(Rest, ABodyMarkedToEndOutOfReachIsDestroyedThere) {
  TempContent content;
  // No bodyType is given, so these bodies rely on the default, which lets them fall. The flag acts
  // on reaching the limit, not on sleep as such: the one on the table has it too and survives.
  const std::string ends = R"({"type": "Rigidbody2D", "destroyOutOfReach": true})";
  auto h = bootScene(content, scene({object("Table", 0, 0, {box(4, 0.5f)}), object("OnTable", 0, 1, {circle(0.2f), ends}),
                                     object("OverTheEdge", 5, 1, {circle(0.2f), ends})}));
  h->runGameSeconds(0.5);
  ASSERT_NE(h->engine().find("OverTheEdge"), nullptr) << "still near the shapes";
  h->runGameSeconds(2.0);
  EXPECT_EQ(h->engine().find("OverTheEdge"), nullptr);
  ASSERT_NE(h->engine().find("OnTable"), nullptr);
  EXPECT_EQ(h->engine().physics().bodyCount(), 2u) << "the table and the one on it";
}

// Bodies that go over the edge together fall touching one another; they sleep
// out of reach all the same, and stay put while the next body over the edge
// falls down to them and sleeps too.
TEST(Rest, AClumpThatFellOutOfReachSleepsThereAndAMoveUpBringsItBack) {
  TempContent content;
  // The two centres are 0.39 apart and the radii add up to 0.4, so the circles touch from the
  // start and fall as a pair.
  auto h = bootScene(content,
                     scene({object("Table", 0, 0, {box(4, 0.5f)}), object("Lower", 5, 1, {circle(0.2f), body("Dynamic")}),
                            object("Upper", 5, 1.39f, {circle(0.2f), body("Dynamic")})}));
  h->runGameSeconds(2.5);
  SceneObject& lower = objectNamed(*h, "Lower");
  SceneObject& upper = objectNamed(*h, "Upper");
  ASSERT_TRUE(lower.getComponent<Rigidbody2D>()->isSleeping());
  ASSERT_TRUE(upper.getComponent<Rigidbody2D>()->isSleeping());
  EXPECT_LT(upper.position().y, -0.25f - 10.0f);
  EXPECT_NEAR(upper.position().y - lower.position().y, 0.4f, 0.05f) << "they fell as one clump";
  EXPECT_EQ(lower.getComponent<Rigidbody2D>()->velocity(), Vec2{});

  // Compared exactly below: the newcomer may neither push the sleepers nor set them moving.
  const Vec3 lowerAt = lower.position(), upperAt = upper.position();
  // Built in code rather than from scene text, and in the same column at x 5, so that it falls
  // straight towards the two below.
  SceneObject* next = h->engine().createObject("Next");
  next->setPosition({5, 1, 0});
  next->addComponent<CircleCollider2D>()->radius = 0.2f;
  next->addComponent<Rigidbody2D>();
  h->runGameSeconds(3.0);
  EXPECT_TRUE(next->getComponent<Rigidbody2D>()->isSleeping());
  EXPECT_LT(next->position().y, -0.25f - 10.0f);
  EXPECT_EQ(lower.position(), lowerAt);
  EXPECT_EQ(upper.position(), upperAt);

  // Moved further down it stays asleep; moved back above the table, it falls
  // onto the table and rests there.
  lower.setPosition(lowerAt - Vec3{0, 2, 0});
  // A move alone is not enough to set a body falling again: the new place is still out of reach,
  // so it stays exactly where it was put.
  h->runGameSeconds(0.5);
  EXPECT_TRUE(lower.getComponent<Rigidbody2D>()->isSleeping());
  EXPECT_EQ(lower.position(), (lowerAt - Vec3{0, 2, 0}));
  upper.setPosition({1, 2, 0});
  h->runGameSeconds(3.0);
  EXPECT_NEAR(upper.position().y, 0.25f + 0.2f, 0.03f);
}

// Colliders under a point, as the pointer picks them: shapes follow position,
// rotation, scale (the object's and its parents') and offset, even between steps.
TEST(ColliderGeometry, OverlapPointFollowsTheTransform) {
  // Each inside point must hit exactly one collider and each outside point none, so a case's
  // object may hold just one collider.
  struct Case {
    const char* name;
    std::string object;
    std::vector<Vec2> inside, outside;
  };
  // The points lie close to the edges, so a small error in the transform shows. With offset 1 and
  // scale 2 the box is centred at x 2 and spans 1 to 3. The child sits at 5 + 2 x 1 = 7 and spans
  // 6 to 8. The scaled circle has radius 0.5 x 3 = 1.5 both ways, so (1.1, 1.1), about 1.56 from
  // the centre, is outside though its bounding box would hold it.
  const Case cases[] = {
      {"box", object("X", 1, 1, {box(2, 1)}), {{1.9f, 1.4f}, {0.1f, 0.6f}}, {{2.1f, 1}, {1, 1.6f}}},
      {"box with offset and scale",
       object("X", 0, 0, {box(1, 1, false, R"("offset": [1, 0])")}, R"("scale": [2, 2, 1])"),
       {{2.9f, 0}, {1.1f, 0.9f}},
       {{3.1f, 0}, {0.9f, 0}}},
      {"box rotated a quarter turn", object("X", 0, 0, {box(2, 0.2f)}, R"("rotation": 90)"), {{0, 0.9f}}, {{0.9f, 0}}},
      {"circle grows with the larger scale",
       object("X", 0, 0, {circle(0.5f)}, R"("scale": [1, 3, 1])"),
       {{0, 1.4f}, {1.4f, 0}},
       {{1.1f, 1.1f}, {0, 1.6f}}},
      {"child of a scaled, moved parent",
       object("P", 5, 0, {}, R"("scale": [2, 2, 1], "children": [)" + object("X", 1, 0, {box(1, 1)}) + "]"),
       {{7.9f, 0.9f}},
       {{8.1f, 0}, {5.9f, 0}}},
      {"disabled collider", object("X", 0, 0, {box(2, 2, false, R"("enabled": false)")}), {}, {{0, 0}}},
      {"trigger", object("X", 0, 0, {circle(1, true)}), {{0.7f, 0.7f}}, {{0.8f, 0.8f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempContent content;
    auto h = bootScene(content, scene({c.object}));
    for (Vec2 p : c.inside) EXPECT_EQ(h->engine().physics().overlapPoint(p).size(), 1u) << p.x << ", " << p.y;
    for (Vec2 p : c.outside) EXPECT_TRUE(h->engine().physics().overlapPoint(p).empty()) << p.x << ", " << p.y;
  }
}

TEST(ColliderGeometry, OverlapPointSeesMovesBeforeTheNextStepAndSkipsInactiveObjects) {
  TempContent content;
  auto h = bootScene(content, scene({object("X", 0, 0, {box(1, 1)})}));
  // One step first, so that the physics already knows the box at the origin; the query after the
  // move must not answer from that old place.
  h->step();
  SceneObject& x = objectNamed(*h, "X");
  x.setPosition({3, 3, 0});
  EXPECT_TRUE(h->engine().physics().overlapPoint({0, 0}).empty());
  // The moved box spans 2.5 to 3.5 both ways, so this point lies just inside a corner.
  ASSERT_EQ(h->engine().physics().overlapPoint({3.4f, 2.6f}).size(), 1u);
  x.setActive(false);
  EXPECT_TRUE(h->engine().physics().overlapPoint({3, 3}).empty());
}

TEST(ColliderGeometry, WorldBoundsOfARotatedBoxAndAnOffsetCircle) {
  TempContent content;
  auto h =
      bootScene(content, scene({object("B", 1, 0, {box(2, 2)}, R"("rotation": 45)"),
                                object("C", 0, 0, {circle(0.5f, false, R"("offset": [1, 1])")}, R"("scale": [2, 1, 1])")}));
  Rect b = objectNamed(*h, "B").getComponent<Collider>()->worldBounds();
  // Turned by 45 degrees, the 2 x 2 box is as wide as its diagonal, about 2.83, and still centred
  // on x 1.
  EXPECT_NEAR(b.w, 2 * std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(b.x + b.w / 2, 1.0f, 1e-5f);
  Rect c = objectNamed(*h, "C").getComponent<Collider>()->worldBounds();
  EXPECT_NEAR(c.x, 2 - 1.0f, 1e-5f) << "centre (2, 1), radius 0.5 x 2";
  EXPECT_NEAR(c.y, 0.0f, 1e-5f);
  EXPECT_NEAR(c.w, 2.0f, 1e-5f);
}

TEST(ColliderContent, BadFieldsAreRefusedWithTheFieldNamed) {
  TempContent content;
  // The text is well-formed JSON with a value that names no body type, so the refusal has to come
  // from reading the field.
  content.write("scenes/S.json", scene({object("X", 0, 0, {R"({"type": "Rigidbody2D", "bodyType": "Floaty"})"})}));
  auto h = boot(content.dir());
  try {
    h->engine().loadSceneNow("S");
    // Reached only if the load returns normally; an exception of another type would also fail the
    // test.
    FAIL() << "loaded";
  } catch (const ContentError& e) {
    // The message has to hold both the field and the bad value, which together lead to the place
    // in the scene text.
    std::string what = e.what();
    EXPECT_NE(what.find("bodyType"), std::string::npos) << what;
    EXPECT_NE(what.find("Floaty"), std::string::npos) << what;
  }
}
