// The topping step and the scraping into rolls, through the real pointer path:
// the topping bar's two heights, the next button, the scraper's offer, which
// contacts cut, where the scraper stays after a cut, and a one-cutting sheet.
#include <gtest/gtest.h>

#include <cmath>

#include "machine/WorkshopDriver.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "process/CuttingSpoonCollision.h"

using namespace cr;
using namespace workshoptest;

namespace {

// Plays a workshop visit in each test with simulated presses, drags and taps, then compares the
// scene objects, the process's lists, the log and the audio record. The fixture runs the machine
// and mixing steps first, so a test begins at the topping step, and `toScraping` carries it on
// until the scraper's collider is on. A cut by hand has a fixed order: press at `grip`, move with
// `bladeTo`, release, then wait for `rollsFormed` before the next cutting. Praises and sounds add
// up over the whole visit, so praise checks compare with a count taken beforehand.
constexpr double kFrame = 1.0 / kFps;
const std::string kBar = "MakingProcessPopup/ProcessCanvas/ToppingBar";
const std::string kNext = "MakingProcessPopup/ProcessCanvas/NextButton";

class ScrapingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.machineStep();
    w.mix();
  }
  SceneObject& scraper() { return w.mp("Scraper"); }
  SceneObject& blade() { return w.mp("Scraper/RollsColider"); }
  SceneObject& cutting(int i) { return w.mp("Cuttings/Cutting" + std::to_string(i)); }
  const std::string& toppingSprite() { return w.mp("ToppingOnIcecream").getComponent<SpriteRenderer>()->sprite->name; }
  void toScraping() {
    w.topping();
    w.until([&] { return w.colliderOn(scraper()); }, 3, "the scraper offered");
  }
  // Moves the held scraper so that its blade comes to `to`.
  void bladeTo(Vec3 to, int steps = 20) {
    // The scraper must already be pressed. The pointer moves by the blade's remaining distance,
    // not to the target itself, because the finger holds the scraper at another point: with the
    // blade at x 1 and the target at x 3, the pointer goes 2 to the right from wherever it is.
    Vec3 pointer = w.engine().mainCamera()->screenToWorld(
        {w.engine().input().pointerPosition().x, w.engine().input().pointerPosition().y, 0});
    pointer.z = 0;
    w.dragTo(pointer, pointer + (to - blade().position()), steps);
  }
  // Worked out anew on each call, since the scraper rests at a different place after each roll.
  Vec3 grip() { return scraper().position() + Vec3{0, -1.2f, 0}; }

  Workshop w;
};

TEST_F(ScrapingTest, TheToppingStepSwapsToppingsAndTheNextButtonOffersTheScraperTwoAndAHalfSecondsLater) {
  SceneObject& bar = w.at(kBar);
  // Read before any further frame runs, so it catches the bar while it is still at its lower
  // height.
  EXPECT_NEAR(bar.position().y, IceCreamMakingProcess::kToppingBarDownY, 1e-4f) << "hidden while mixing";
  w.until([&] { return std::abs(bar.position().y - IceCreamMakingProcess::kToppingBarUpY) < 1e-4f; }, 4, "the bar up");
  EXPECT_FALSE(w.at(kNext).activeSelf()) << "no next button before a topping";
  EXPECT_FALSE(w.mp("ToppingOnIcecream").activeSelf());

  w.tapUi(kBar + "/Topping_caramel");
  EXPECT_TRUE(w.mp("ToppingOnIcecream").activeSelf());
  EXPECT_EQ(toppingSprite(), "process/sheet_topping_caramel");
  EXPECT_TRUE(w.at(kNext).activeSelf());
  w.tapUi(kBar + "/Topping_blueberries");
  EXPECT_EQ(toppingSprite(), "process/sheet_topping_blueberries") << "one topping at a time";
  EXPECT_TRUE(w.at(kNext).activeSelf());
  EXPECT_EQ(w.audio().playCount("Click"), 2);

  // Kept as a point because the button is about to be hidden, and the second tap has to land on
  // the same spot.
  const Vec3 nextAt = w.uiPoint(kNext);
  w.tap(nextAt);
  // The tap has run past its press by the time it returns, so one frame is taken off to time the
  // delay from the press.
  const double tapped = w.now() - kFrame;  // the press frame
  EXPECT_FALSE(w.at(kNext).activeSelf());
  EXPECT_EQ(w.audio().playCount("CuteThankYou"), 1);
  w.tap(nextAt);  // where the button was: nothing more
  EXPECT_EQ(w.audio().playCount("CuteThankYou"), 1);

  w.until([&] { return w.colliderOn(scraper()); }, 4, "the scraper offered");
  // The wait is seen only at whole frames, hence one frame of tolerance; the extra 1e-6 absorbs
  // rounding in the summed clock.
  EXPECT_NEAR(w.now() - tapped, 2.5, kFrame + 1e-6);
  EXPECT_NEAR(bar.position().y, IceCreamMakingProcess::kToppingBarDownY, 1e-4f);
  EXPECT_NEAR(scraper().position().y, IceCreamMakingProcess::kScraperInY, 1e-4f);
  SceneObject& indicator = w.at("Indicator");
  EXPECT_NEAR(indicator.position().x, cutting(1).position().x, 1e-5f);
  EXPECT_NEAR(indicator.position().y, cutting(1).position().y - 0.4f, 1e-5f);
  EXPECT_EQ(w.sprite("Indicator").color, Color::clear()) << "hidden until the scraper is pressed";
  w.frames(20);
  EXPECT_NE(scraper().getComponent<SpriteRenderer>()->color, Color::white()) << "the scraper pulses";
  // A press and release without a move shows the indicator only for as long as the scraper is
  // held, and cuts nothing.
  w.press(grip());
  EXPECT_EQ(w.sprite("Indicator").color, Color::white());
  w.release();
  EXPECT_EQ(w.sprite("Indicator").color, Color::clear());
  EXPECT_TRUE(w.mp("ToppingOnIcecream").activeSelf()) << "the topping stays on the sheet";
}

TEST_F(ScrapingTest, TheNextButtonTwinklesUntilItIsTapped) {
  SceneObject& sparkle = w.at(kNext + "/Sparkle");
  w.until([&] { return std::abs(w.at(kBar).position().y - IceCreamMakingProcess::kToppingBarUpY) < 1e-4f; }, 4,
          "the bar up");
  EXPECT_FALSE(sparkle.activeInHierarchy());
  w.tapUi(kBar + "/Topping_caramel");
  ASSERT_TRUE(sparkle.activeInHierarchy());
  const Image& image = *sparkle.getComponent<Image>();
  EXPECT_FALSE(image.raycastTarget) << "a tap on it reaches the button";
  // Over four seconds it is hidden and shown, several times each.
  int shows = 0, hides = 0;
  // Only changes of alpha are counted: one to exactly 1 is a show, one to anything else is a hide.
  // So 1, 0, 0, 1 gives one hide and one show, however long the sparkle stays in either state.
  float last = image.color.a;
  for (int i = 0; i < 4 * kFps; ++i) {
    w.frames(1);
    if (image.color.a != last) (image.color.a == 1.0f ? shows : hides) += 1;
    last = image.color.a;
  }
  EXPECT_GE(shows, 2);
  EXPECT_GE(hides, 2);
  w.tapUi(kNext + "/Sparkle");  // on the sparkle: the button takes it
  EXPECT_EQ(w.audio().playCount("CuteThankYou"), 1);
  EXPECT_FALSE(sparkle.activeInHierarchy());
}

TEST_F(ScrapingTest, OnlyTheBladeCutsAndOnlyOnTheHeadCutting) {
  toScraping();
  // Earlier steps may already have been praised, so only the difference from this count matters.
  const int praised = w.praises();
  // A reference, so the later size checks see the process's own list shrink from 4 to 3.
  auto& cuttings = w.process().cuttings;
  w.press(grip());
  // The blade onto the third cutting: its collider is still off.
  bladeTo(cutting(3).position());
  w.frames(5);
  EXPECT_EQ(cuttings.size(), 4u);
  // Around to the right and over the sheet, so that the scraper's body, not
  // its blade, lies on the head cutting.
  bladeTo({3.5f, blade().position().y, 0});
  // Climbing at x 3.5 and crossing 1.3 above the head cutting keeps the blade itself off that
  // cutting on the way; a touch there would cut before the body has been tried.
  bladeTo({3.5f, cutting(1).position().y + 1.3f, 0});
  bladeTo({cutting(1).position().x, cutting(1).position().y + 1.3f, 0});
  w.frames(5);
  // Proves that the body really overlaps the head cutting. Without this, the unchanged count below
  // would also pass for a scraper that had missed it.
  ASSERT_TRUE(w.collider(scraper())->worldBounds().contains(cutting(1).position().xy()));
  EXPECT_EQ(cuttings.size(), 4u) << "the scraper's body does not cut";
  EXPECT_EQ(w.log().count("ColRollsColider"), 0);
  EXPECT_EQ(w.praises(), praised);

  // The blade onto the head cutting cuts, once.
  bladeTo(cutting(1).position());
  w.frames(2);
  EXPECT_EQ(cuttings.size(), 3u);
  EXPECT_EQ(w.log().count("ColRollsColider"), 1);
  EXPECT_EQ(w.log().count(" Checking:Scraper"), 1);
  EXPECT_EQ(w.collider(cutting(1)), nullptr) << "a cutting cuts once";
  EXPECT_FALSE(cutting(1).getComponent<CuttingSpoonCollision>());
  EXPECT_TRUE(w.mp("Scraper/RollOnScraper").activeSelf());
  // The cut is praised, in the frame in which the scraping sound starts.
  EXPECT_EQ(w.praises(), praised + 1);
  // Both are times on the game clock, so exact equality means the same frame.
  EXPECT_EQ(w.lastPraise(), w.lastEvent(SoundEvent::Play, "Ice scapper"));
  w.release();
}

TEST_F(ScrapingTest, ACutByAScraperNobodyHoldsIsReportedAsAnError) {
  toScraping();
  // Counts over the whole log so far, so the two checks read as 0 after the held cut and 1 after
  // the unheld one.
  auto errors = [&] {
    int n = 0;
    for (auto& l : w.log().lines()) n += l.level == LogLevel::Error ? 1 : 0;
    return n;
  };
  w.press(grip());
  bladeTo(cutting(1).position());
  w.release();
  EXPECT_EQ(errors(), 0) << "a dragged cut is fine";
  // The second cutting takes a cut only once the first roll has formed, so the tween must not
  // start earlier.
  w.until([&] { return w.process().rollsFormed == 1; }, 2, "the first roll formed");
  // Moved by something other than a hand onto the next cutting.
  tween::move(scraper(), scraper().position() + (cutting(2).position() - blade().position()), 0.2f);
  // Two cuttings left out of four means that the unheld contact still cuts; the error is reported
  // in addition to it and does not prevent it.
  w.until([&] { return w.process().cuttings.size() == 2; }, 1, "the cut");
  EXPECT_EQ(errors(), 1);
  EXPECT_TRUE(w.log().contains("CuttingSpoonCollision: a cut by a scraper that nobody holds"));
}

TEST_F(ScrapingTest, AfterACutTheScraperStaysWhereTheRollFormedAndIsReadyForTheNextCutting) {
  toScraping();
  w.press(grip());
  bladeTo(cutting(1).position());
  w.frames(2);
  const Vec3 cutAt = scraper().position();
  // The scraping sound starts with the cut, so its start time serves as the moment of the cut for
  // the timings below.
  const double cut = w.lastEvent(SoundEvent::Play, "Ice scapper");
  const int praised = w.praises();
  EXPECT_TRUE(w.audio().isPlaying("Ice scapper")) << "the scrape is heard while the roll forms";
  w.release();
  w.frames(2);
  // Only x is compared, and loosely, because the scrape is already carrying the scraper towards
  // its end height; a return to the place where the drag began would show as a larger shift.
  EXPECT_NEAR(scraper().position().x, cutAt.x, 0.05f) << "no release handling after the cut";
  EXPECT_FALSE(w.colliderOn(scraper()));
  EXPECT_EQ(w.sprite("Indicator").color, Color::clear());

  // Looks 0.1 s before the 1.5 s scrape ends, when the sound must still play and no roll may exist
  // yet.
  w.until([&] { return w.now() - cut >= 1.4 - 1e-6; }, 2, "most of the scrape");
  EXPECT_TRUE(w.audio().isPlaying("Ice scapper")) << "heard for as long as the roll forms";
  EXPECT_EQ(w.process().rollsFormed, 0);
  w.until([&] { return w.process().rollsFormed == 1; }, 2, "the first roll formed");
  EXPECT_NEAR(w.now() - cut, 1.5, kFrame + 1e-6);
  EXPECT_FALSE(w.audio().isPlaying("Ice scapper")) << "the scrape stops when the roll has formed";
  EXPECT_EQ(w.lastEvent(SoundEvent::Stop, "Ice scapper"), w.now());
  EXPECT_EQ(w.praises(), praised) << "a roll that is not the last gets no praise of its own";
  EXPECT_NEAR(scraper().position().x, cutting(1).position().x, 1e-4f);
  EXPECT_NEAR(scraper().position().y, IceCreamMakingProcess::kScrapeToY, 1e-4f);
  EXPECT_TRUE(w.mp("PlateRolls/PlateRoll1").activeSelf());
  EXPECT_FALSE(w.mp("PlateRolls/PlateRoll2").activeSelf());
  EXPECT_FALSE(w.mp("Scraper/RollOnScraper").activeSelf());
  EXPECT_NEAR(w.mp("Masks/Mask1").localPosition().y, IceCreamMakingProcess::kMaskLocalY, 1e-4f);
  // One mask leaves the list with each roll, in step with the cuttings, so three are left after
  // the first.
  EXPECT_EQ(w.process().masks.size(), 3u);
  EXPECT_TRUE(w.colliderOn(cutting(2)));
  EXPECT_TRUE(w.colliderOn(scraper()));
  EXPECT_TRUE(scraper().getComponent<SpoonDrag>()) << "a fresh drag component";
  EXPECT_EQ(scraper().getComponent<SpriteRenderer>()->sortingOrder, 20);
  EXPECT_NEAR(w.at("Indicator").position().x, cutting(2).position().x, 1e-5f);
  EXPECT_NEAR(w.at("Indicator").position().y, cutting(2).position().y - 0.4f, 1e-5f);
  // Mixing plays the same sound, which is why the cut is timed by the last start and not the
  // first.
  EXPECT_EQ(w.audio().playCount("Ice scapper"), 2) << "once while mixing, once for this roll";

  // The next drag starts from where the roll formed.
  const Vec3 rest = scraper().position();
  // Pressed and released without a move, the scraper has to come back exactly to this resting
  // place, not to the height at which it was first offered.
  w.press(grip());
  EXPECT_EQ(w.sprite("Indicator").color, Color::white());
  w.release();
  EXPECT_EQ(scraper().position(), rest);
  EXPECT_EQ(scraper().getComponent<SpriteRenderer>()->sortingOrder, 20);
}

TEST_F(ScrapingTest, WithOneCuttingTheFirstRollIsTheLastAndTheCupRises) {
  auto& p = w.process();
  // The three lists are cut to the same length, and before the scraping starts, so that the first
  // cutting, mask and roll are also the last ones.
  p.cuttings.resize(1);
  p.masks.resize(1);
  p.horizontalRolls.resize(1);
  toScraping();
  const int praised = w.praises();
  w.press(grip());
  bladeTo(cutting(1).position());
  w.release();
  w.until([&] { return p.rollsFormed == 1; }, 2, "the roll formed");
  EXPECT_EQ(w.log().count("Cuttings Done"), 1);
  EXPECT_EQ(w.praises(), praised + 2) << "the cut, then the last roll";
  EXPECT_EQ(w.lastPraise(), w.now());
  EXPECT_FALSE(w.audio().isPlaying("Ice scapper"));
  SceneObject& cup = w.at("IceCreamCup");
  w.until([&] { return w.colliderOn(cup); }, 3, "the cup up");
  EXPECT_NEAR(scraper().position().y, IceCreamMakingProcess::kScraperOutY, 1e-4f);
  EXPECT_NEAR(cup.position().y, IceCreamMakingProcess::kCupUpY, 1e-4f);
  // On the cup the indicator sits exactly at its position, without the 0.4 drop used for the
  // cuttings.
  EXPECT_EQ(w.at("Indicator").position(), cup.position());
  SceneObject& roll = w.mp("PlateRolls/PlateRoll1");
  EXPECT_TRUE(w.colliderOn(roll));
  EXPECT_FALSE(w.colliderOn(scraper()));
  w.frames(20);
  EXPECT_NE(roll.getComponent<SpriteRenderer>()->color, Color::white()) << "the roll pulses";
}

// A topping tapped while the bar is on its way out (the finger still on it):
// the next button stays hidden, and nothing moves the scraper but the child.
class ToppingTappedAfterNext : public ScrapingTest, public testing::WithParamInterface<int> {};

TEST_P(ToppingTappedAfterNext, NeitherBringsTheNextButtonBackNorFormsARollWithoutADrag) {
  const int framesAfterNext = GetParam();
  w.until([&] { return std::abs(w.at(kBar).position().y - IceCreamMakingProcess::kToppingBarUpY) < 1e-4f; }, 4,
          "the bar up");
  const std::string topping = kBar + "/Topping_blueberries";
  w.tapUi(kBar + "/Topping_caramel");
  const Vec3 nextAt = w.uiPoint(kNext);
  w.tap(nextAt);
  w.frames(framesAfterNext);
  // The point is looked up at this moment, after the chosen number of frames, so the tap follows
  // the moving bar.
  w.tapUi(topping);  // where the topping is now, on its way down
  EXPECT_FALSE(w.at(kNext).activeSelf()) << "the next button stays hidden";
  EXPECT_EQ(toppingSprite(), "process/sheet_topping_caramel") << "the topping is kept";

  w.until([&] { return w.colliderOn(scraper()); }, 4, "the scraper offered");
  // One drag, one roll; taps where the next button stood start nothing.
  w.press(grip());
  bladeTo(cutting(1).position());
  w.release();
  w.tap(nextAt);
  w.until([&] { return w.process().rollsFormed == 1; }, 2, "the first roll formed");
  w.tap(nextAt);
  // Longer than the 2.5 s between a next tap and the scraper's offer, so a sequence set off by a
  // stray tap would have time to show.
  w.seconds(4);
  EXPECT_EQ(w.process().rollsFormed, 1) << "a roll formed without a drag";
  EXPECT_EQ(w.process().cuttings.size(), 3u);
  EXPECT_EQ(w.audio().playCount("CuteThankYou"), 1);
  EXPECT_NEAR(scraper().position().y, IceCreamMakingProcess::kScrapeToY, 1e-4f) << "the scraper waits where the roll formed";
}

// Each value is a number of frames between the next tap and the late topping tap; the cases are
// named 1Frames, 10Frames and 18Frames.
INSTANTIATE_TEST_SUITE_P(InTheFirstHalfSecond, ToppingTappedAfterNext, testing::Values(1, 10, 18),
                         [](const testing::TestParamInfo<int>& i) { return std::to_string(i.param) + "Frames"; });

}  // namespace
