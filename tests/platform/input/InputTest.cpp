// Pointer routing through the real frame loop: scripted presses from the
// headless runner, fixture scenes with colliders, the main camera for
// screen-to-world (size 5, 720 x 1080 pixels: 108 pixels per unit).
#include <gtest/gtest.h>

#include <functional>

#include "platform/backends/simulated/SimulatedPrimaryAdSdk.h"
#include "platform/input/Input.h"
#include "platform/input/UiPointerTarget.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/physics/Probe.h"
#include "platform/physics/SceneText.h"

using namespace cr;
using namespace crtest;
using namespace crtest::sj;

namespace {

using Lines = std::vector<std::string>;

// A UI element covering a rectangle of the screen (pixels from the bottom-left).
class TestUi : public Component, public UiPointerTarget {
 public:
  // Prefix of this target's journal lines, so a test with several UI targets can tell which one
  // was called.
  std::string label = "ui";
  Rect area;
  UiOrder order;
  // Tests the area alone; whether the component is enabled or its object active is left to the
  // code that asks, which the last part of UiTargetsTakeThePointerFirst relies on.
  bool uiHitTest(Vec2 s) const override { return area.contains(s); }
  UiOrder uiOrder() const override { return order; }
  // UI calls go into the same journal as the collider probes, so one comparison shows both who
  // took the press and that nobody else heard of it.
  void onUiPointerDown() override { probeJournal().push_back(label + ".down"); }
  void onUiPointerUp(bool over) override { probeJournal().push_back(label + (over ? ".up(over)" : ".up(away)")); }
};

// The engine's object holds the component; the returned pointer is only for changing it during the
// test. Without an order given, the target gets UiOrder's default.
TestUi* addUi(HeadlessRunner& h, const std::string& label, Rect area, UiOrder order = {}) {
  auto* ui = h.engine().createObject(label)->addComponent<TestUi>();
  ui->label = label;
  ui->area = area;
  ui->order = order;
  return ui;
}

// One piece with two probes at the origin, and the camera.
std::string pieceScene() {
  // Two probes on one object show that each handler there gets every event, in component order: p1
  // comes before p2 throughout the expected lines.
  return scene({camera(), object("Piece", 0, 0, {box(1, 1), sprite("Default", 0), probe("p1"), probe("p2")})});
}

// Off the piece's centre but inside its 1 x 1 box, which reaches 0.5 each way. On screen it is
// (381.6, 529.2) from the bottom-left, a point the UI test also needs to lie outside its small
// front target.
constexpr Vec3 kPiece{0.2f, -0.1f, 0};
// Still inside the view, at pixel (684, 972) from the bottom-left, so a press here misses because
// nothing is there and not because it is off the screen.
constexpr Vec3 kFarAway{3, 4, 0};

}  // namespace

// Plays each script against a fresh scene and compares the whole journal, so an extra, missing or
// reordered call fails. The frame of the press gives a down and no drag, each later held frame
// gives one drag per handler, and the frame of the release gives an up and no drag.
TEST(PointerOnColliders, PressDragReleaseSemantics) {
  struct Action {
    enum Kind { Press, Move, Release, Frames, FingerDown, FingerUp } kind;
    Vec3 at{};
    // Read as a frame count by Frames and as a finger id by FingerDown and FingerUp; the other
    // kinds ignore it.
    int n = 1;  // frames, or finger id
  };
  struct Case {
    const char* name;
    std::vector<Action> script;
    Lines expected;
    // Runs once after the scene has loaded and before the first action; null when the case needs
    // nothing more.
    std::function<void(HeadlessRunner&)> setup;
  };
  using A = Action;
  const Case cases[] = {
      {"press on nothing", {{A::Press, kFarAway}, {A::Frames}, {A::Frames, {}, 3}, {A::Release}, {A::Frames}}, {}, nullptr},
      {"tap",
       {{A::Press, kPiece}, {A::Frames}, {A::Release}, {A::Frames}},
       {"p1.down", "p2.down", "p1.up", "p2.up"},
       nullptr},
      {"press and release in the same frame: no drag",
       {{A::Press, kPiece}, {A::Release}, {A::Frames, {}, 3}},
       {"p1.down", "p2.down", "p1.up", "p2.up"},
       nullptr},
      {"held still: a drag every frame",
       {{A::Press, kPiece}, {A::Frames}, {A::Frames, {}, 3}, {A::Release}, {A::Frames}, {A::Frames, {}, 2}},
       {"p1.down", "p2.down", "p1.drag", "p2.drag", "p1.drag", "p2.drag", "p1.drag", "p2.drag", "p1.up", "p2.up"},
       nullptr},
      {"dragged far off the collider and released there: still its drags, one release",
       {{A::Press, kPiece}, {A::Frames}, {A::Move, kFarAway}, {A::Frames, {}, 2}, {A::Release}, {A::Frames, {}, 3}},
       {"p1.down", "p2.down", "p1.drag", "p2.drag", "p1.drag", "p2.drag", "p1.up", "p2.up"},
       nullptr},
      {"a handler removed during its second drag gets nothing more; the other one does",
       {{A::Press, kPiece}, {A::Frames}, {A::Frames, {}, 3}, {A::Release}, {A::Frames}},
       {"p1.down", "p2.down", "p1.drag", "p2.drag", "p1.drag", "p2.drag", "p2.drag", "p2.up"},
       [](HeadlessRunner& h) {
         // Components come in scene order, so index 0 is p1.
         auto* p1 = h.engine().find("Piece")->getComponents<Probe>()[0];
         // The count lives in the lambda's own state, which is why it is mutable.
         p1->action = [drags = 0](Probe& self, const std::string& what, Collider*) mutable {
           // The handler removes itself while drags are being handed out. Its second drag is still
           // in the journal, p2 gets that same drag, and from the third one on only p2 is called.
           if (what == "drag" && ++drags == 2) self.object().removeComponent(&self);
         };
       }},
      {"a second finger is ignored; the first one's lift releases",
       {{A::FingerDown, kPiece, 7},
        {A::Frames},
        {A::FingerDown, kFarAway, 8},
        {A::Frames},
        {A::FingerUp, kFarAway, 8},
        {A::Frames},
        {A::FingerUp, kFarAway, 7},
        {A::Frames}},
       {"p1.down", "p2.down", "p1.drag", "p2.drag", "p1.drag", "p2.drag", "p1.up", "p2.up"},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempContent content;
    // Nothing in this loop clears the journal, so the exact comparison below depends on bootScene
    // leaving it empty.
    auto h = bootScene(content, pieceScene());
    if (c.setup) c.setup(*h);
    for (const Action& a : c.script) {
      switch (a.kind) {
        case A::Press: h->pressWorld(a.at); break;
        case A::Move: h->moveWorld(a.at); break;
        case A::Release: h->release(); break;
        case A::Frames: h->step(a.n); break;
        // Fingers go straight to the engine's input, because the runner's press and release calls
        // carry no finger id. The world point has to be turned into a pixel first.
        case A::FingerDown: h->engine().input().touchDown(a.n, h->pixelOf(a.at)); break;
        case A::FingerUp: h->engine().input().touchUp(a.n, h->pixelOf(a.at)); break;
      }
    }
    EXPECT_EQ(probeJournal(), c.expected);
    // Every script ends with a release and at least one frame, so a pressed object that remains
    // would be a press that never ended.
    EXPECT_EQ(h->engine().input().pressedObject(), nullptr) << "no press left over";
  }
}

// One scene holds a group of overlapping colliders for each ranking rule, far enough apart not to
// disturb one another. The rules rank in turn by sorting layer, order within the layer, having a
// sprite at all, and last the place in the scene. For example, at (-0.8, 0) OnCanvas with order -5
// beats Low with order 0, because its layer is higher.
TEST(PointerOnColliders, PressGoesToTheTopMostEnabledColliderInDrawingOrder) {
  const std::string s = scene({
      camera(),
      object("Low", 0, 0, {box(2, 2), sprite("Default", 0), probe("low")}),
      object("High", 1, 0, {box(2, 2), sprite("Default", 5), probe("high")}),
      object("OnCanvas", -1, 0, {box(1, 1), sprite("Canvas", -5), probe("canvas")}),
      object("Bare", 0, 3, {box(2, 1), probe("bare")}),
      object("Sprited", 0, 3.5f, {box(1, 1), sprite("Default", -10), probe("sprited")}),
      object("Twin1", 0, -3, {box(1, 1), sprite("Default", 3), probe("twin1")}),
      object("Twin2", 0, -3, {box(1, 1), sprite("Default", 3), probe("twin2")}),
      object("Under", 2.5f, -3, {box(1, 1), sprite("Default", 0), probe("under")}),
      object("Off", 2.5f, -3, {box(1, 1, false, R"("enabled": false)"), sprite("Default", 9), probe("off")}),
      object("Zone", -2.5f, -3, {box(1, 1, true), sprite("Default", 1), probe("zone")}),
  });
  struct Case {
    const char* name;
    Vec3 at;
    std::string receiver;  // empty: nobody
  };
  const Case cases[] = {
      {"one collider", {-0.2f, -0.8f, 0}, "low"},
      {"higher sorting order wins", {0.5f, 0, 0}, "high"},
      {"higher sorting layer wins over order", {-0.8f, 0, 0}, "canvas"},
      {"an object with a sprite wins over one without", {0, 3.2f, 0}, "sprited"},
      {"equal rank: the later in scene order", {0, -3, 0}, "twin2"},
      {"a disabled collider is passed over", {2.5f, -3, 0}, "under"},
      {"a trigger takes presses too", {-2.5f, -3, 0}, "zone"},
      {"empty space", {-3, 4.5f, 0}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempContent content;
    auto h = bootScene(content, s);
    h->pressWorld(c.at);
    h->step();
    // Read between the press and the release, since the release clears it.
    SceneObject* pressed = h->engine().input().pressedObject();
    h->release();
    h->step();
    if (c.receiver.empty()) {
      EXPECT_EQ(pressed, nullptr);
      EXPECT_TRUE(probeJournal().empty());
    } else {
      ASSERT_NE(pressed, nullptr);
      EXPECT_EQ(probeJournal(), (Lines{c.receiver + ".down", c.receiver + ".up"}));
    }
  }
}

// A touch margin grows what a press takes, not the shape: a press just off a
// small piece still takes it, one beyond the margin does not, pieces under the
// press rank by drawing order as before (margins counted), and the physics'
// point queries see the shape alone.
TEST(PointerOnColliders, ATouchMarginTakesPressesAroundThePieceAndNothingElse) {
  // The margin is added to each side of the shape. Small reaches 0.3 + 0.3 = 0.6, so 0.55 hits and
  // 0.65 misses; Round reaches 0.3 + 0.2 = 0.5 from x = 2, so 2.45 hits and 2.55 misses. Close
  // reaches up to 2.05 + 0.3 + 0.4 = 2.75, over Wide's lower edge at 2.5, and wins at 2.6 by its
  // order of 9.
  const std::string s = scene({
      camera(),
      object("Small", 0, 0, {box(0.6f, 0.6f, false, R"("touchMargin": 0.3)"), sprite("Default", 5), probe("small")}),
      object("Round", 2, 0, {circle(0.3f, false, R"("touchMargin": 0.2)"), sprite("Default", 0), probe("round")}),
      object("Wide", 0, 3, {box(3, 1), sprite("Default", 0), probe("wide")}),
      object("Close", 0, 2.05f, {box(0.6f, 0.6f, false, R"("touchMargin": 0.4)"), sprite("Default", 9), probe("close")}),
  });
  struct Case {
    const char* name;
    Vec3 at;
    std::string receiver;
  };
  // The corner case also fixes the form of a box's margin: (-0.55, 0.55) is about 0.35 from the
  // shape's corner, more than the margin of 0.3, so it hits only because the box grows square and
  // not rounded.
  const Case cases[] = {
      {"on the shape", {0.1f, 0.1f, 0}, "small"},
      {"in the margin beside it", {0.55f, 0, 0}, "small"},
      {"in the margin at a corner", {-0.55f, 0.55f, 0}, "small"},
      {"beyond the margin", {0.65f, 0, 0}, ""},
      {"a circle's margin", {2.45f, 0, 0}, "round"},
      {"beyond a circle's margin", {2.55f, 0, 0}, ""},
      {"in a higher piece's margin over another's shape", {0, 2.6f, 0}, "close"},
      {"a shape beyond any margin", {1.2f, 3, 0}, "wide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempContent content;
    auto h = bootScene(content, s);
    // The point is 0.25 outside Small's shape but inside its margin, so a query that counted
    // margins would find it.
    EXPECT_TRUE(h->engine().physics().overlapPoint({0.55f, 0}).empty()) << "queries see the shape alone";
    h->pressWorld(c.at);
    h->step();
    SceneObject* pressed = h->engine().input().pressedObject();
    h->release();
    h->step();
    if (c.receiver.empty()) {
      EXPECT_EQ(pressed, nullptr);
    } else {
      ASSERT_NE(pressed, nullptr);
      EXPECT_EQ(probeJournal(), (Lines{c.receiver + ".down", c.receiver + ".up"}));
    }
  }
}

// Checks that picking uses the piece's current position with no frame in between, and that a
// handler reading the pointer during a drag sees that frame's position.
TEST(PointerOnColliders, TheDragSeesThePointerWhereItIsAndPickingFollowsMovedColliders) {
  TempContent content;
  auto h = bootScene(content, pieceScene());
  SceneObject& piece = *h->engine().find("Piece");
  std::vector<Vec2> seen;
  piece.getComponents<Probe>()[0]->action = [&](Probe& self, const std::string& what, Collider*) {
    if (what == "drag") seen.push_back(self.engine().input().pointerPosition());
  };
  // The piece moved by code this frame is picked where it is now.
  piece.setPosition({-2, 2, 0});
  // Inside the box only at its new place: it spans -2.5 to -1.5 across and 1.5 to 2.5 up, while
  // the old place reached just 0.5 from the origin.
  h->pressWorld({-2.3f, 2.3f, 0});
  h->step();
  ASSERT_EQ(h->engine().input().pressedObject(), &piece);
  h->moveTo({100, 200});
  h->step();
  h->moveTo({110, 230});
  // Two moves before one step give a single drag, with the later position; the first move of the
  // pair is not seen by the handler.
  h->moveTo({120, 250});
  h->step();
  // The press frame adds no drag, so the two frames after it give exactly two entries. The
  // assertion also guards the indexing below.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (Vec2{100, 1080 - 200}));
  EXPECT_EQ(seen[1], (Vec2{120, 1080 - 250})) << "the last position of the frame, bottom-left origin";
}

// Both targets lie over the piece, back covering 300 to 420 by 480 to 600 pixels and front a small
// square in its middle. The three parts press where both overlap, where only back is, and then
// with both switched off.
TEST(PointerOnColliders, UiTargetsTakeThePointerFirst) {
  TempContent content;
  auto h = bootScene(content, pieceScene());
  // The piece is at screen (360, 540) from the bottom-left.
  TestUi* back = addUi(*h, "back", {300, 480, 120, 120}, {0, 1});
  // Front has the higher first order value and the lower second one, so its win shows that the
  // first is compared before the second.
  TestUi* front = addUi(*h, "front", {350, 530, 20, 20}, {1, 0});
  Input& in = h->engine().input();

  h->pressWorld({0, 0, 0});
  h->step();
  EXPECT_TRUE(in.pointerWentDown()) << "the raw flag is set whatever takes the press";
  EXPECT_EQ(in.pressedUiTarget(), front) << "higher layer";
  h->release();
  h->step();
  EXPECT_EQ(probeJournal(), (Lines{"front.down", "front.up(over)"}));

  probeJournal().clear();
  h->pressWorld(kPiece);
  // Three frames held would give a collider two drags; the journal below shows that a UI target
  // gets none.
  h->step(3);
  h->moveWorld(kFarAway);
  // The move and the release fall in the same frame, and the release is judged at the new
  // position, outside back's area, hence "away".
  h->release();
  h->step();
  EXPECT_EQ(probeJournal(), (Lines{"back.down", "back.up(away)"})) << "no drag for UI, colliders untouched";

  probeJournal().clear();
  back->setEnabled(false);
  // The two targets are switched off in different ways, one by its component and one by its whole
  // object, and both must let the press through to the piece.
  front->object().setActive(false);
  h->tapWorld(kPiece);
  EXPECT_EQ(probeJournal(), (Lines{"p1.down", "p2.down", "p1.up", "p2.up"})) << "disabled UI takes nothing";
}

// Takes a simulated interstitial from loading to closing and checks who gets the pointer before,
// during and after its close tap. Loading and showing take time, so each stage is waited for with
// a limit.
TEST(PointerOnColliders, AFullScreenAdTakesThePressAndItsRelease) {
  adsdk::SimulatedPrimarySettings settings;
  settings.initLatency = {1, 0};
  settings.showLatency = {1, 0};
  settings.defaults = adsdk::SimulatedPrimaryBehaviour::fill();
  EngineServices services;
  services.primaryAds = std::make_unique<adsdk::SimulatedPrimaryAdSdk>(settings);
  TempContent content;
  content.write("scenes/S.json", pieceScene());
  auto h = boot(content.dir(), std::move(services));
  // This scene is loaded by hand because the engine needs its own ad service. The probe type must
  // be registered before the load, as the scene names it.
  h->engine().registry().add<Probe>("Probe");
  h->engine().loadSceneNow("S");
  probeJournal().clear();

  auto ad = h->engine().primaryAds().createInterstitialAd("unit");
  ad->loadAd({});
  ASSERT_TRUE(h->runUntil([&] { return ad->isLoaded(); }, 30));
  ad->show();
  ASSERT_TRUE(h->runUntil([&] { return h->engine().primaryAds().overlay().showingFullScreen(); }, 30));

  h->pressWorld(kPiece);
  h->step(2);
  // Unlike a press taken by a UI target, one under a full-screen ad does not even set the raw
  // flags, and neither does its release.
  EXPECT_FALSE(h->engine().input().pointerHeld());
  h->release();
  h->step();
  EXPECT_FALSE(h->engine().input().pointerWentUp());
  EXPECT_TRUE(probeJournal().empty());

  // Read while the ad is showing. The rectangle is in device points, so its centre has to be
  // converted before the runner can tap it.
  adsdk::ScreenRect close = h->engine().primaryAds().overlay().card->closeButton;
  h->tapAt(h->pixelOfDevicePoint({close.x + close.width / 2, close.y + close.height / 2}));
  ASSERT_TRUE(h->runUntil([&] { return !h->engine().primaryAds().overlay().showingFullScreen(); }, 30));
  EXPECT_TRUE(probeJournal().empty()) << "the close tap is the ad's";
  h->tapWorld(kPiece);
  EXPECT_TRUE(probeJournal().empty()) << "half a second after the card a press is still dropped";
  // Waiting by the input's own constant keeps the test valid if that period changes. The same tap
  // that was dropped just before now reaches the piece.
  h->runRealSeconds(Input::kAfterCardSeconds);
  h->tapWorld(kPiece);
  EXPECT_EQ(probeJournal(), (Lines{"p1.down", "p2.down", "p1.up", "p2.up"}));
}

// A press on the bars around the view (the desktop window's letterbox gives
// such points) touches nothing: not the UI or pieces beyond the view's edge,
// not the flags; a press that began inside may still be dragged out.
TEST(PointerState, APressOutsideTheViewIsDropped) {
  TempContent content;
  auto h = bootScene(content, pieceScene());
  // A press at (360, 1100) from the top-left is 20 pixels below the bottom edge, inside this
  // target's area, so without the bounds check it would be taken.
  addUi(*h, "below", {0, -200, 720, 200});  // UI parked under the bottom edge
  Input& in = h->engine().input();
  // One point past each edge. The width is 720, so x = 720 is already outside, the last column
  // being 719.
  for (Vec2 outside : {Vec2{360, 1100}, Vec2{-1, 500}, Vec2{720, 500}, Vec2{360, -5}}) {
    SCOPED_TRACE(testing::Message() << outside.x << "," << outside.y);
    h->pressAt(outside);
    h->step();
    EXPECT_FALSE(in.pointerWentDown());
    EXPECT_FALSE(in.pointerHeld());
    h->release();
    h->step();
    EXPECT_FALSE(in.pointerWentUp());
  }
  EXPECT_TRUE(probeJournal().empty());

  h->pressWorld(kPiece);
  h->step();
  // The pointer leaves the view while held. The drag and the release still reach the piece, since
  // only the start of a press is checked against the view.
  h->moveTo({360, 1100});
  h->step();
  h->release();
  h->step();
  EXPECT_EQ(probeJournal(), (Lines{"p1.down", "p2.down", "p1.drag", "p2.drag", "p1.up", "p2.up"}));
}

// The went-down, went-up and back-key flags last for the one frame that handles the event, while
// held stays set from the press until the release. Each is checked in its own frame and again in
// the next.
TEST(PointerState, FlagsHoldForOneFrameAndPositionsAreFromTheBottomLeft) {
  TempContent content;
  auto h = bootScene(content, pieceScene());
  Input& in = h->engine().input();
  h->pressAt({10, 20});
  h->pressKey(Key::Back);
  h->step();
  EXPECT_TRUE(in.pointerWentDown());
  EXPECT_TRUE(in.pointerHeld());
  EXPECT_TRUE(in.backKeyDown());
  // The runner takes pixels from the top-left and the input reports them from the bottom-left:
  // 1080 - 20 = 1060.
  EXPECT_EQ(in.pointerPosition(), (Vec2{10, 1060}));
  h->step();
  EXPECT_FALSE(in.pointerWentDown());
  EXPECT_FALSE(in.backKeyDown());
  EXPECT_TRUE(in.pointerHeld());
  h->release();
  h->step();
  EXPECT_TRUE(in.pointerWentUp());
  EXPECT_FALSE(in.pointerHeld());
  h->step();
  EXPECT_FALSE(in.pointerWentUp());
}
