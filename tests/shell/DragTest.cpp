// The drag cycle of the four drag components, driven through the real input
// path (scripted pointer -> collider press / drag / release) on a fixture
// scene with the "Indicator" and "DragSound" objects.
#include <gtest/gtest.h>

#include <cmath>

#include "ShellTestSupport.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "shell/CashDrag.h"
#include "shell/MakingItemsDrag.h"
#include "shell/RollsDrag.h"
#include "shell/SpoonDrag.h"

using namespace cr;
using namespace crtest;
using namespace shelltest;

namespace {

// Stands in for a target that takes the piece during the drag: once the piece
// is left of x = -1 it removes the piece's drag component.
class TakeWhenLeft : public Component {
 public:
  void update() override {
    if (object().position().x < -1)
      if (auto* d = object().getComponent<DragPiece>()) object().removeComponent(d);
  }
};

constexpr Vec3 kRest{1, 2, 0.5f};

class DragTest : public ShellTest {
 protected:
  // One piece named `name` with the drag component `type`, resting at kRest on
  // layer "Background" with order 3 and an idle pulse running.
  void bootPiece(const std::string& type, const std::string& name = "Piece", bool withHelpers = true, bool taker = false) {
    nlohmann::json comps = {{{"type", "SpriteRenderer"},
                             {"sortingLayer", "Background"},
                             {"sortingOrder", 3},
                             {"drawMode", "Sliced"},
                             {"size", {1, 1}}},
                            {{"type", "BoxCollider2D"}, {"size", {1, 1}}},
                            {{"type", type}}};
    if (type == "SpoonDrag") comps.push_back({{"type", "Animator"}});
    if (taker) comps.push_back({{"type", "TakeWhenLeft"}});
    nlohmann::json objects = {{{"name", "Main Camera"},
                               {"tag", "MainCamera"},
                               {"position", {0, 0, -10}},
                               {"components", {{{"type", "Camera"}, {"orthographicSize", 7.68}, {"aspect", 0.6666667}}}}},
                              {{"name", name}, {"position", {kRest.x, kRest.y, kRest.z}}, {"components", comps}}};
    if (withHelpers) {
      objects.push_back({{"name", "Indicator"}, {"components", {{{"type", "SpriteRenderer"}, {"color", {1, 1, 1, 0}}}}}});
      objects.push_back({{"name", "DragSound"}, {"components", {{{"type", "AudioSource"}}}}});
      objects.push_back({{"name", "Ice scapper"}, {"components", {{{"type", "AudioSource"}, {"loop", true}}}}});
    }
    content.write("scenes/build.json", R"({"scenes": ["Drag"]})");
    content.write("scenes/Drag.json", nlohmann::json{{"objects", objects}}.dump());
    content.copyFromContent("audio/DragSound.ogg");
    content.copyFromContent("audio/Ice scapper.ogg");
    h = boot(content.dir());
    h->engine().registry().add<TakeWhenLeft>("TakeWhenLeft");
    h->engine().loadSceneNow("Drag");
    piece = h->engine().find(name);
    sprite = piece->getComponent<SpriteRenderer>();
    drag = piece->getComponent<DragPiece>();
    if (SceneObject* ind = h->engine().find("Indicator")) indicator = ind->getComponent<SpriteRenderer>();
    tween::color(*sprite, DragPiece::kIdleGlow, 1).loops(-1);  // the owner's pulse
    h->step(1);
    downs = moves = ups = 0;
    drag->ActionDownEvent.add([this] { ++downs; });
    drag->ActionMoveEvent.add([this] { ++moves; });
    drag->ActionUpEvent.add([this] { ++ups; });
  }

  void pressAt(Vec3 world) {
    h->pressWorld(world);
    h->step(1);
  }
  void moveTo(Vec3 world, int frames = 1) {
    h->moveWorld(world);
    h->step(frames);
  }
  void release() {
    h->release();
    h->step(1);
  }
  static void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
  }
  size_t tweensOnSprite() const { return h->engine().tweens().countFor(sprite.get()); }

  TempContent content;
  std::unique_ptr<HeadlessRunner> h;
  Ref<SceneObject> piece;
  Ref<SpriteRenderer> sprite, indicator;
  Ref<DragPiece> drag;
  int downs = 0, moves = 0, ups = 0;
};

// Every component; the spoon-type one as the scraper (any name but "Spoon").
const char* kAllTypes[] = {"MakingItemsDrag", "CashDrag", "RollsDrag", "SpoonDrag"};

}  // namespace

TEST_F(DragTest, PressAndReleaseInPlaceRestoreEverythingAndStartANewPulse) {
  for (const char* type : kAllTypes) {
    SCOPED_TRACE(type);
    bootPiece(type, "Scraper");
    h->step(20);  // the owner's pulse has tinted the piece
    ASSERT_LT(sprite->color.b, 1.0f);
    pressAt({kRest.x, kRest.y, 0});
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(sprite->sortingLayer, "Canvas");
    EXPECT_EQ(sprite->sortingOrder, 10);
    EXPECT_FLOAT_EQ(indicator->color.a, 1.0f);
    EXPECT_EQ(h->engine().audio().playCount("DragSound"), 1);
    h->step(30);  // held still: the paused pulse no longer tints it, and it sits at z 0
    EXPECT_EQ(sprite->color, Color::white());
    EXPECT_EQ(sprite->color.a, 1.0f);
    expectNear(piece->position(), {kRest.x, kRest.y, 0});

    release();
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(piece->position().x, kRest.x);
    EXPECT_EQ(piece->position().y, kRest.y);
    EXPECT_EQ(piece->position().z, kRest.z);     // the old z is back
    EXPECT_EQ(sprite->sortingLayer, "Default");  // whatever layer it had before
    EXPECT_EQ(sprite->sortingOrder, 3);
    EXPECT_FLOAT_EQ(indicator->color.a, 0.0f);
    EXPECT_EQ(tweensOnSprite(), 2u);  // the old pulse stays paused beside the new one
    h->step(30);                      // the new pulse starts from opaque white
    EXPECT_LT(sprite->color.b, 1.0f);
    EXPECT_GT(sprite->color.b, 0.5f);
  }
}

TEST_F(DragTest, AnOffCentreGripStaysUnderThePointerAndHoldingStillStillRaisesMoves) {
  for (const char* type : kAllTypes) {
    SCOPED_TRACE(type);
    bootPiece(type, "Scraper");
    pressAt({kRest.x + 0.3f, kRest.y - 0.2f, 0});
    EXPECT_EQ(moves, 0);
    moveTo({-2, -1, 0});
    expectNear(piece->position(), {-2.3f, -0.8f, 0});
    moveTo({3, 4, 0}, 10);  // then held still for nine more frames
    expectNear(piece->position(), {2.7f, 4.2f, 0});
    EXPECT_EQ(moves, 11);
    release();
    expectNear(piece->position(), kRest);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    h->step(5);
    EXPECT_EQ(moves, 11);
  }
}

TEST_F(DragTest, APieceTakenDuringTheDragGetsNoReleaseHandling) {
  for (const char* type : kAllTypes) {
    SCOPED_TRACE(type);
    bootPiece(type, "Scraper", true, true);
    pressAt({kRest.x, kRest.y, 0});
    moveTo({-3, 0, 0}, 2);  // the taker removes the drag component in this frame
    ASSERT_EQ(piece->getComponent<DragPiece>(), nullptr);
    size_t tweens = tweensOnSprite();
    Vec3 where = piece->position();
    moveTo({4, 5, 0});
    release();
    EXPECT_EQ(ups, 0);
    expectNear(piece->position(), where);  // no snap back, no more following
    EXPECT_EQ(tweensOnSprite(), tweens);   // no new pulse
    EXPECT_EQ(sprite->sortingLayer, "Canvas");
    EXPECT_FLOAT_EQ(indicator->color.a, 1.0f);
  }
}

TEST_F(DragTest, TheSpoonHidesNoIndicatorLogsItsOrderAndStopsItsEffectsOnRelease) {
  struct Case {
    const char* name;
    float indicatorWhileHeld;
    bool effectsStopped;
  };
  for (Case c : {Case{"Spoon", 0.0f, true}, Case{"Scraper", 1.0f, false}}) {
    SCOPED_TRACE(c.name);
    bootPiece("SpoonDrag", c.name);
    auto* animator = piece->getComponent<Animator>();
    h->engine().find("Ice scapper")->getComponent<AudioSource>()->play();
    pressAt({kRest.x, kRest.y, 0});
    EXPECT_TRUE(static_cast<SpoonDrag&>(*drag).held);
    EXPECT_EQ(h->log().count("Original;3"), 1);
    EXPECT_FLOAT_EQ(indicator->color.a, c.indicatorWhileHeld);
    release();
    EXPECT_FALSE(static_cast<SpoonDrag&>(*drag).held);
    EXPECT_FLOAT_EQ(indicator->color.a, 0.0f);
    EXPECT_EQ(animator->enabled(), !c.effectsStopped);
    bool stopped = false;
    for (auto& e : h->engine().audio().events())
      stopped = stopped || (e.kind == SoundEvent::Stop && e.object == "Ice scapper");
    EXPECT_EQ(stopped, c.effectsStopped);
  }
}

TEST_F(DragTest, SpoonDragIgnoresASecondPressAndDragsOrReleasesWhileNotHeld) {
  bootPiece("SpoonDrag", "Spoon");
  // Not held: a drag step or a release reaching it changes nothing.
  drag->onPointerDrag();
  drag->onPointerUp();
  EXPECT_EQ(moves + ups, 0);
  expectNear(piece->position(), kRest);
  EXPECT_EQ(tweensOnSprite(), 1u);

  pressAt({kRest.x, kRest.y, 0});
  moveTo({0, 0, 0});
  // A second press while held: no new resting state, no sound, no log line.
  drag->onPointerDown();
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(h->engine().audio().playCount("DragSound"), 1);
  EXPECT_EQ(h->log().count("Original;3"), 1);
  EXPECT_EQ(h->log().count("Original;10"), 0);
  release();
  expectNear(piece->position(), kRest);
  EXPECT_EQ(sprite->sortingOrder, 3);
}

TEST_F(DragTest, WithoutIndicatorOrDragSoundThePieceStillGoesRoundTheCycle) {
  bootPiece("MakingItemsDrag", "Piece", false);
  pressAt({kRest.x, kRest.y, 0});
  moveTo({-2, 0, 0});
  expectNear(piece->position(), {-2, 0, 0});
  release();
  expectNear(piece->position(), kRest);
  int warnings = 0;
  for (auto& l : h->log().lines()) warnings += l.level == LogLevel::Warning && l.text.find("Piece") != std::string::npos;
  EXPECT_EQ(warnings, 2);  // one per missing object, not one per use
}
