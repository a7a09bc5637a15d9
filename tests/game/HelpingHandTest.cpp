// The helping hand on the real game: a visit is played up to each step, then
// the child waits. The hand stays away for 5 s, then shows the step's action
// (from the piece to its target for a drag, on the button for a tap) and
// shows it again a few seconds later; the first touch takes it away; the
// spoken cue plays once, after 10 s. With CHILLY_HAND_SHOTS=DIR a picture of
// the hand at work is written for each step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "app/Autoplay.h"
#include "game/HelpingHand.h"
#include "game/NextAction.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/backends/sdl/Offscreen.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "support/AutoplayRunner.h"
#include "support/Fixture.h"

namespace {

using Kind = cr::next::Action::Kind;

struct Step {
  const char* step;
  Kind kind;
  // What the hand must be showing: the piece it takes or the button it taps...
  std::function<bool(const cr::next::Action&)> piece;
  // ...and the object whose collider (or sprite) its motion ends on.
  const char* target;  // nullptr: the tap's own button or spot
  const char* cue;
  const char* actionStep = nullptr;  // the action's own step name, when not `step`
};
std::ostream& operator<<(std::ostream& os, const Step& s) { return os << s.step; }

bool named(const cr::SceneObject* o, const std::string& name) { return o && o->name() == name; }
auto pieceNamed(std::string name) {
  return [name](const cr::next::Action& a) { return named(a.piece, name); };
}
auto buttonFor(std::string hook) {
  return [hook](const cr::next::Action& a) { return a.button && cr::next::boundArg(*a.button, hook); };
}
float gap(cr::Vec3 a, cr::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

class HelpingHandAt : public testing::TestWithParam<Step> {
 protected:
  void SetUp() override { runner_ = crtest::autoplayRunnerOnMenu(11); }
  void TearDown() override { runner_.reset(); }
  cr::Engine& e() { return runner_->engine(); }
  cr::HelpingHand& hand() { return *e().findObjectOfType<cr::HelpingHand>(); }
  cr::SceneObject& handObject() { return *hand().hand; }
  // Frames until the game time has moved on by `seconds`.
  void wait(double seconds) {
    const double end = e().time().time + seconds;
    while (e().time().time < end - 1e-9) runner_->step();
  }
  void shoot(const std::string& name) {
    const char* dir = std::getenv("CHILLY_HAND_SHOTS");
    if (!dir) return;
    auto renderer = cr::makeOffscreenRenderer({e().screenWidth(), e().screenHeight(), false, nullptr});
    if (!renderer) return;
    renderer->render(e());
    cr::saveScreenshot(*renderer, std::filesystem::path(dir) / ("hand-" + name + ".png"));
  }
  // The whole hand is inside the camera's view (the same world view in every
  // device shape: the view is letterboxed to 2:3).
  void expectInView(const char* when) {
    const cr::Rect b = handObject().getComponent<cr::SpriteRenderer>()->worldBounds();
    cr::Camera* cam = e().mainCamera();
    ASSERT_NE(cam, nullptr);
    const cr::Vec3 c = cam->object().position();
    const float eps = 1e-3f;
    EXPECT_GE(b.x, c.x - cam->halfWidth() - eps) << when;
    EXPECT_LE(b.x + b.w, c.x + cam->halfWidth() + eps) << when;
    EXPECT_GE(b.y, c.y - cam->halfHeight() - eps) << when;
    EXPECT_LE(b.y + b.h, c.y + cam->halfHeight() + eps) << when;
  }
  std::unique_ptr<cr::HeadlessRunner> runner_;
};

}  // namespace

TEST_P(HelpingHandAt, ShowsTheStepsActionFromThePieceToItsTargetAfterFiveSeconds) {
  const Step& k = GetParam();
  cr::app::AutoplayPlan plan;
  plan.seed = 11;
  plan.stopBefore = k.step;
  auto played = cr::app::autoplay(*runner_, plan);
  ASSERT_TRUE(played.finished && played.stopped) << played.failedPhase << ": " << played.failure;

  // The step's action comes up once pieces have arrived and the screen has
  // cleared (a grown-up answers the first-run and rating popups, as the
  // autoplay would); the hand's clock starts when it came up for good.
  cr::next::Action asked;
  double since = 0;
  for (int i = 0; i < 60 * 20; ++i) {
    for (const char* grownUp : {"PrivacyOkay", "Accept", "btnOk", "btnLaterEventClick", "LaterButtonClick"})
      if (cr::Button* b = cr::next::reachableButton(e(), grownUp)) {
        runner_->tapAt(*cr::next::buttonPixel(e(), *b));
        break;
      }
    cr::next::Action now = cr::next::expectedAction(e());
    if (!now.sameAs(asked)) asked = now, since = e().time().time;
    if (asked.kind != Kind::None && e().time().time - since >= 1.0) break;
    runner_->step();
  }
  ASSERT_EQ(asked.kind, k.kind) << "the step's action";
  EXPECT_EQ(asked.step, std::string(k.actionStep ? k.actionStep : k.step));
  EXPECT_TRUE(k.piece(asked)) << "the piece or button of the action";
  const int cues = e().audio().playCount(k.cue);

  // (The leave buttons were asked for while the visit still played: the
  // hand's wait began before this loop saw them.)
  wait(since + 4.9 - e().time().time);
  if (!k.actionStep) {
    EXPECT_FALSE(handObject().activeInHierarchy()) << "no hand before 5 s";
  }
  wait(0.5);  // 0.4 s into the first showing: on (or pressing) the piece or button
  ASSERT_TRUE(hand().showing()) << "the hand after 5 s";
  EXPECT_TRUE(hand().action().sameAs(asked));
  // (What it shows follows the pieces as they come to rest.)
  const cr::next::Action& shown = hand().action();
  const cr::Vec3 start = k.kind == Kind::Tap ? shown.to : shown.from;
  EXPECT_LT(gap(handObject().position(), start), 0.45f) << "the hand begins at the piece or button";
  expectInView("at the start");
  shoot(k.step);
  if (k.target) {
    wait(k.kind == Kind::Stir ? 0.75 : 1.45);  // the carry is over (5 + 1.85 s; stirring: 5 + 1.15 s)
    cr::SceneObject* target = e().find(k.target);
    ASSERT_NE(target, nullptr) << k.target;
    const cr::Vec3 end = handObject().position();
    expectInView("at the end of the carry");
    EXPECT_LT(gap(end, asked.to), 0.05f) << "the hand carries the piece's working point onto its target";
    // The target's own place: its collider or its sprite holds where the piece goes.
    cr::Collider* c = cr::next::liveCollider(*target);
    cr::Rect r = c ? c->worldBounds() : target->getComponent<cr::SpriteRenderer>()->worldBounds();
    const cr::Vec3 working = asked.to - asked.from;  // how far the piece's working point is carried
    if (k.kind == Kind::Drag) {
      EXPECT_GT(gap(working, cr::Vec3{}), 0.5f) << "a carry, not a touch in place";
    }
    cr::Vec3 landed = cr::next::centreOf(*cr::next::liveCollider(*asked.piece)) + working;
    if (asked.kind == Kind::Drag && std::string(k.step) == "scraping")
      landed = cr::next::centreOf(*cr::next::bladeOf(*asked.piece)) + working;
    if (asked.kind == Kind::Drag && std::string(k.step) == "payment") landed = asked.piece->position() + working;
    EXPECT_TRUE(r.contains({landed.x, landed.y})) << "carried onto " << k.target;
  }
  // It shows the action again a few seconds later.
  wait(3.0);
  EXPECT_TRUE(hand().showing()) << "the second showing";
  EXPECT_EQ(e().audio().playCount(k.cue), cues) << "no cue before 10 s";
}

// The first touch takes the hand away at once and the wait starts again; the
// spoken cue comes once after 10 s without progress, not again while the
// child still waits.
TEST_F(HelpingHandAt, GoesAtTheFirstTouchAndSpeaksOnceAfterTenSeconds) {
  cr::app::AutoplayPlan plan;
  plan.seed = 11;
  plan.stopBefore = "cup";
  ASSERT_TRUE(cr::app::autoplay(*runner_, plan).stopped);
  for (int i = 0; i < 60 * 15 && cr::next::expectedAction(e()).kind == Kind::None; ++i) runner_->step();
  ASSERT_EQ(cr::next::expectedAction(e()).kind, Kind::Drag);
  const int cues = e().audio().playCount("DragHere");

  wait(6);
  ASSERT_TRUE(hand().showing());
  // A touch on the empty wall beside the machine: no progress, but the hand goes.
  runner_->pressAt({20, static_cast<float>(e().screenHeight()) * 0.35f});
  runner_->step();
  EXPECT_FALSE(handObject().activeInHierarchy()) << "gone in the frame of the touch";
  runner_->release();
  runner_->step();
  wait(4.8);
  EXPECT_FALSE(handObject().activeInHierarchy()) << "the wait starts again after the touch";
  EXPECT_EQ(e().audio().playCount("DragHere"), cues) << "the touch put the cue off too";
  wait(0.5);
  EXPECT_TRUE(hand().showing());
  wait(5);
  EXPECT_EQ(e().audio().playCount("DragHere"), cues + 1) << "the cue after 10 s";
  wait(20);
  EXPECT_EQ(e().audio().playCount("DragHere"), cues + 1) << "once";
  EXPECT_TRUE(hand().action().sameAs(cr::next::expectedAction(e())));
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, HelpingHandAt,
    testing::Values(
        Step{"menu", Kind::Tap, buttonFor("playButtonClickEvent"), nullptr, "TapHere"},
        Step{"order", Kind::Tap, buttonFor("flavourButtonClickEvent"), nullptr, "TapHere"},
        Step{"payment", Kind::Drag, [](const cr::next::Action& a) { return a.piece && a.piece->compareTag("Cash"); },
             "PaymentCollider", "DragHere"},
        Step{"machine", Kind::Tap, pieceNamed("BtnMachineOn"), nullptr, "TapHere"},
        Step{"mixing", Kind::Stir, pieceNamed("Spoon"), "Mixture1", "StirHere"},
        Step{"topping", Kind::Tap, buttonFor("toppingChangeClickEvent"), nullptr, "TapHere"},
        Step{"scraping", Kind::Drag, pieceNamed("Scraper"), "Cutting1", "DragHere"},
        Step{"cup", Kind::Drag, pieceNamed("PlateRoll1"), "IceCreamCup", "DragHere"},
        Step{"decoration", Kind::Tap, buttonFor("decorationSelectionEventClick"), nullptr, "TapHere"},
        Step{"eating", Kind::Tap, [](const cr::next::Action& a) { return !a.button && !a.piece; }, nullptr, "TapHere"},
        // All eaten up: the next-customer button at the bottom edge.
        Step{"home", Kind::Tap, buttonFor("SelectionBtn"), nullptr, "TapHere", "eating"}));
