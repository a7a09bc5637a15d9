// Whole workshop visits through the real input path only, one per flavour:
// from the machine's button to the tap-to-eat popup, with the ordered
// flavour's sprites on the mixture, the plate rolls, the scraper's roll and the
// cup rolls; and the authored sprites kept for names that are no flavour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "machine/WorkshopDriver.h"
#include "process/FlavorHandling.h"
#include "shell/ScreenFader.h"
#include "platform/core/Persistent.h"

using namespace cr;
using namespace workshoptest;

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

const std::string& spriteName(Workshop& w, const std::string& path) { return w.sprite(path).sprite->name; }

std::string mixture(int i) { return "MakingProcessPopup/Mixture/Mixture" + std::to_string(i); }
std::string plateRoll(int j) { return "MakingProcessPopup/PlateRolls/PlateRoll" + std::to_string(j + 1); }
std::string cupRoll(int j) { return "IceCreamCup/CupRolls/CupRoll" + std::to_string(j + 1); }
const std::string kScraperRoll = "MakingProcessPopup/Scraper/RollOnScraper";

class WorkshopPlay : public ::testing::TestWithParam<const char*> {};

TEST_P(WorkshopPlay, FromTheMachineButtonToTheTapToEatPopup) {
  const std::string flavour = GetParam(), f = lower(flavour);
  Workshop w(flavour);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(spriteName(w, mixture(i)), "process/mixture_" + f + "_" + std::to_string(i));
  EXPECT_EQ(spriteName(w, kScraperRoll), "process/roll_" + f + "_0");

  w.machineStep();
  EXPECT_EQ(w.log().count("Done"), 1);
  w.mix();
  w.topping("strawberry_slices");
  w.scrapeAll();
  for (int j = 0; j < 4; ++j) {
    EXPECT_TRUE(w.at(plateRoll(j)).activeSelf());
    EXPECT_EQ(spriteName(w, plateRoll(j)), "process/roll_" + f + "_" + std::to_string(j));
  }
  w.rollsIntoCup();
  EXPECT_EQ(w.log().count("All rolls placed"), 1);
  EXPECT_EQ(w.at("IceCreamCup").position(), (Vec3{0, -0.24f, 0}));
  w.seconds(0.6);
  // The fade-only sequence of the last roll dips the screen and clears it for the decoration.
  ScreenFader* fader = keptInstance<ScreenFader>(w.engine());
  ASSERT_NE(fader, nullptr);
  EXPECT_EQ(fader->FadingDirection, 1);
  w.seconds(0.9);
  EXPECT_FLOAT_EQ(fader->a, 0.0f);
  EXPECT_TRUE(w.at("DecorationPopup").activeSelf());
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(spriteName(w, cupRoll(j)), "process/cup_roll_" + f + "_" + std::to_string(j));
    EXPECT_NEAR(w.at(cupRoll(j)).localScale().x, 0.5f, 1e-5f) << "standing in the cup";
  }

  w.decorate();
  EXPECT_EQ(spriteName(w, "IceCreamCup/CupFront"), "decor/cup_front_2");
  EXPECT_EQ(spriteName(w, "IceCreamCup/Stick"), "decor/stick_3");
  w.tapToEat();
  EXPECT_TRUE(w.at("TapToEat").activeSelf());
  EXPECT_FALSE(w.at("DecorationPopup").activeSelf());
  EXPECT_FALSE(w.at("MakingProcessPopup").activeSelf());

  // The steps' log lines, once each and in order.
  std::vector<std::string> marks;
  for (auto& l : w.log().lines())
    if (l.text == "Done" || l.text == "Cuttings Done" || l.text == "All rolls placed") marks.push_back(l.text);
  EXPECT_EQ(marks, (std::vector<std::string>{"Done", "Cuttings Done", "All rolls placed"}));
  for (auto& l : w.log().lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

INSTANTIATE_TEST_SUITE_P(Flavours, WorkshopPlay,
                         ::testing::Values("Blueberry", "Chocolate", "Pineapple", "Strawberry", "Orange", "Kiwi"));

// No flavour chosen, or a name that is not exactly one of the six: the scene
// keeps the sprites it was authored with.
TEST(FlavorHandlingTest, NamesThatAreNoFlavourKeepTheAuthoredSprites) {
  std::vector<std::string> authored;
  auto sprites = [](Workshop& w) {
    std::vector<std::string> out;
    for (int i = 0; i < 5; ++i) out.push_back(spriteName(w, mixture(i)));
    for (int j = 0; j < 4; ++j) {
      out.push_back(spriteName(w, plateRoll(j)));
      out.push_back(spriteName(w, cupRoll(j)));
    }
    out.push_back(spriteName(w, kScraperRoll));
    return out;
  };
  {
    Workshop w;
    authored = sprites(w);
  }
  for (const char* name : {"kiwi", "KIWI", "Kiwi ", "Mango", "blueBerry"}) {
    Workshop w(name);
    EXPECT_EQ(w.at("GameController").getComponent<FlavorHandling>()->flavor, name);
    EXPECT_EQ(sprites(w), authored) << "'" << name << "'";
  }
  Workshop kiwi("Kiwi");
  EXPECT_NE(sprites(kiwi), authored);
}

// The process's own lists bound the painting: a process with fewer rolls than
// the flavour has sprites paints only those, and leaves the rest as they are.
TEST(FlavorHandlingTest, OnlyAsManySpritesAsTheProcessHasObjectsAreUsed) {
  Workshop w;
  const std::string authoredThird = spriteName(w, plateRoll(2)), authoredCupThird = spriteName(w, cupRoll(2));
  auto& p = w.process();
  p.horizontalRolls.resize(2);
  w.at("GameController").getComponent<FlavorHandling>()->orangeSelected();
  EXPECT_EQ(spriteName(w, plateRoll(1)), "process/roll_orange_1");
  EXPECT_EQ(spriteName(w, cupRoll(1)), "process/cup_roll_orange_1");
  EXPECT_EQ(spriteName(w, plateRoll(2)), authoredThird);
  EXPECT_EQ(spriteName(w, cupRoll(2)), authoredCupThird) << "the plate rolls' count bounds the cup rolls too";
  EXPECT_EQ(spriteName(w, kScraperRoll), "process/roll_orange_0");
  EXPECT_EQ(spriteName(w, mixture(4)), "process/mixture_orange_4");
}

}  // namespace
