// The eating step on a small fixture scene: the 6 s arrival of the customer
// who ordered, bites at the tapped point after it, the two leave buttons and
// their hand-over through the loading scene, a second arrival, and a scene
// without a figure for the ordered customer.
#include <gtest/gtest.h>

#include "EatingFixture.h"
#include "platform/backends/headless/HeadlessRunner.h"
#include "shell/LoadingBar.h"
#include "shell/ShellState.h"

using namespace cr;
using namespace eatingtest;

namespace {

class EatingTest : public EatingFixture {};

constexpr float kNear = 0.02f;  // about one game-view pixel in world units

// The bite marks left so far, in the order they were made.
std::vector<SceneObject*> biteMarks(Engine& e) {
  std::vector<SceneObject*> out;
  for (auto& r : e.roots())
    if (r->name() == "Bite(Clone)" && !r->isBeingDestroyed()) out.push_back(r.get());
  return out;
}

}  // namespace

TEST_F(EatingTest, ServedCustomerArrivesThenHintDropsAndLeavesWithTapsDoingNothingForSixSeconds) {
  for (int chosenCustomer : {0, 1, 2}) {
    SCOPED_TRACE("customer " + std::to_string(chosenCustomer));
    bootScene(chosenCustomer);
    h->step(30);
    EXPECT_EQ(ads["ShowBanner"], 0) << "nothing before the popup opens";
    openPopup();

    runTo(1.0);  // linear: half way
    EXPECT_NEAR(customer(chosenCustomer)->position().x, kCustomerStartX / 2, kNear);
    for (int other = 0; other < 3; ++other) {
      if (other != chosenCustomer) {
        EXPECT_FLOAT_EQ(customer(other)->position().x, kCustomerStartX);
      }
    }
    EXPECT_FLOAT_EQ(customer(chosenCustomer)->position().y, kCustomerY);
    EXPECT_FLOAT_EQ(hint()->position().y, kHintStartY) << "the hint waits for the customer";
    h->tapWorld({0, 0, 0});

    runTo(2.0);
    EXPECT_NEAR(customer(chosenCustomer)->position().x, 0, 1e-4);
    runTo(3.0);
    EXPECT_NEAR(hint()->position().y, kHintStartY / 2, kNear);
    h->tapWorld({-4, 6, 0});
    runTo(4.0);
    EXPECT_NEAR(hint()->position().y, 0, 1e-4);
    runTo(5.0);
    EXPECT_NEAR(hint()->position().y, 0, 1e-4) << "1 s pause at the bottom";
    runTo(5.5);
    EXPECT_NEAR(hint()->position().y, 6.63f / 2, kNear);
    EXPECT_FLOAT_EQ(hint()->position().x, 0.5f);
    h->tapWorld({3, -5, 0});
    runTo(5.9);
    h->tapWorld({1, 1, 0});
    EXPECT_FALSE(eating().bite);

    runTo(6.0 + 1.0 / 60);
    EXPECT_TRUE(eating().bite);
    EXPECT_NEAR(hint()->position().y, 6.63f, 1e-4);
    EXPECT_EQ(bites(), 0);
    EXPECT_EQ(eatSounds(), 0);
    EXPECT_FALSE(homeButton()->activeSelf());
    EXPECT_FALSE(nextButton()->activeSelf());
    EXPECT_EQ(ads["ShowBanner"], 1);
  }
}

TEST_F(EatingTest, EveryTapAfterTheArrivalLeavesOneBiteWhereItLandedAndShowsTheButtonsForGood) {
  bootScene(1);
  openPopup();
  runTo(6.1);
  ASSERT_TRUE(eating().bite);

  // Anywhere on screen (the top strip holds the banner, which takes its taps): the
  // centre, near the bottom-left corner, over the cup, twice at one spot.
  const std::vector<Vec3> taps = {{0, 0, 0}, {-5.0f, -7.6f, 0}, {0.3f, -1.6f, 0}, {0.3f, -1.6f, 0}};
  for (size_t i = 0; i < taps.size(); ++i) {
    h->tapWorld(taps[i]);
    auto marks = biteMarks(engine());
    ASSERT_EQ(marks.size(), i + 1);
    EXPECT_EQ(eatSounds(), static_cast<int>(i + 1));
    SceneObject* mark = marks.back();
    EXPECT_NEAR(mark->position().x, taps[i].x, kNear);
    EXPECT_NEAR(mark->position().y, taps[i].y, kNear);
    EXPECT_FLOAT_EQ(mark->position().z, 0);
    EXPECT_FLOAT_EQ(mark->rotation(), 0) << "the template's rotation is dropped";
    EXPECT_TRUE(mark->activeInHierarchy());
    EXPECT_NEAR(eating().location.x, taps[i].x, kNear);
    EXPECT_NEAR(eating().location.y, taps[i].y, kNear);
    EXPECT_FLOAT_EQ(eating().location.z, 0);
    EXPECT_TRUE(homeButton()->activeSelf());
    EXPECT_TRUE(nextButton()->activeSelf());
  }
  // Only the press counts: holding and dragging leaves nothing more.
  h->pressWorld({1, 1, 0});
  h->step(10);
  h->moveWorld({2, 2, 0});
  h->step(10);
  h->release();
  h->step();
  EXPECT_EQ(bites(), 5);
  h->step(120);
  EXPECT_EQ(bites(), 5) << "marks stay and none appear without a tap";
  EXPECT_TRUE(homeButton()->activeSelf());
}

TEST_F(EatingTest, LeaveButtonsBiteToo_ThenHandOverThroughTheLoadingScene) {
  struct Case {
    const char* button;
    const char* target;
  };
  for (const Case& c : {Case{"Home", "MainMenu"}, Case{"Next", "LevelSelection"}}) {
    SCOPED_TRACE(c.button);
    bootScene(0);
    openPopup();
    runTo(6.1);
    h->tapWorld({0, 3, 0});
    ASSERT_TRUE(homeButton()->activeSelf());

    SceneObject* button = std::string(c.button) == "Home" ? homeButton() : nextButton();
    h->pressWorld(button->position());
    h->step();
    EXPECT_EQ(bites(), 2) << "a press on a button is a bite as well";
    EXPECT_EQ(eatSounds(), 2);
    h->release();
    h->step();
    EXPECT_EQ(engine().activeScene(), "LoadingScene") << "no fade: the loading scene comes at once";
    EXPECT_EQ(engine().state().get<ShellState>().nextLevelToLoad, c.target);
    h->runGameSeconds(4.1);
    EXPECT_EQ(engine().activeScene(), c.target);
  }
}

TEST_F(EatingTest, SecondArrivalAfterTheFirstKeepsBitingAndDropsTheHintAgain) {
  bootScene(2);
  openPopup();
  runTo(6.1);
  eating().sceneStart();
  const double again = since();

  h->tapWorld({0, 0, 0});
  EXPECT_EQ(bites(), 1) << "bite stays true through a second arrival";
  runTo(again + 2.0);
  EXPECT_NEAR(customer(2)->position().x, 0, 1e-4);
  runTo(again + 3.0);
  EXPECT_NEAR(hint()->position().y, 6.63f / 2, kNear) << "the hint drops in again";
  runTo(again + 6.1);
  EXPECT_NEAR(hint()->position().y, 6.63f, 1e-4);
  EXPECT_TRUE(eating().bite);
}

TEST_F(EatingTest, ArrivalRestartedMidwayContinuesFromWherePiecesAreAndEndsSixSecondsAfterTheRestart) {
  bootScene(0);
  openPopup();
  runTo(1.0);
  eating().sceneStart();  // the rate-us popup closing during the walk

  runTo(2.0);
  // One chain moves the customer, linearly from -4.25 over 2 s (two racing chains would have it at 0).
  EXPECT_NEAR(customer(0)->position().x, kCustomerStartX / 4, kNear);
  runTo(3.0);
  EXPECT_NEAR(customer(0)->position().x, 0, 1e-4);
  runTo(5.0);
  EXPECT_NEAR(hint()->position().y, 0, 1e-4);
  runTo(6.5);
  EXPECT_FALSE(eating().bite);
  h->tapWorld({0, 0, 0});
  EXPECT_EQ(bites(), 0);
  runTo(7.1);
  EXPECT_TRUE(eating().bite);
  h->tapWorld({0, 0, 0});
  EXPECT_EQ(bites(), 1);
}

TEST_F(EatingTest, NoFigureForTheOrderedCustomerKeepsTheTimingAndTheBites) {
  for (int chosenCustomer : {3, -1}) {
    SCOPED_TRACE("customer " + std::to_string(chosenCustomer));
    bootScene(chosenCustomer);
    openPopup();
    h->step();
    EXPECT_TRUE(engine().log().contains("Eating: no customer figure for index " + std::to_string(chosenCustomer)));
    runTo(3.0);
    EXPECT_NEAR(hint()->position().y, kHintStartY / 2, kNear) << "2 s wait in place of the walk";
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(customer(i)->position().x, kCustomerStartX);
    }
    runTo(6.1);
    h->tapWorld({1, 2, 0});
    EXPECT_EQ(bites(), 1);
  }
}
