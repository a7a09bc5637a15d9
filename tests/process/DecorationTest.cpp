// The decoration stage through its buttons: panels, stick and cup-front
// choices, falling sprinkles that land in the cup, sprinkle names that match
// no family, and the tap-to-eat button.
#include <gtest/gtest.h>

#include <set>

#include "app/Autoplay.h"
#include "machine/WorkshopDriver.h"
#include "platform/content/Settings.h"
#include "support/Fixture.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleSystem.h"

using namespace cr;
using namespace workshoptest;

namespace {

const std::string kDc = "DecorationPopup/DecorationCanvas/";

class DecorationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.machineStep();
    w.mix();
    w.topping();
    w.scrapeAll();
    w.rollsIntoCup();
    w.seconds(0.6);
  }
  SceneObject& cup() { return w.at("IceCreamCup"); }
  SceneObject& tapToEat() { return w.at(kDc + "TapToEatButton"); }
  // The sprinkle copies: the cup's children that carry a body.
  std::vector<SceneObject*> sprinkles() {
    std::vector<SceneObject*> out;
    for (auto& c : cup().children())
      if (c->getComponent<Rigidbody2D>()) out.push_back(c.get());
    return out;
  }

  Workshop w;
};

TEST_F(DecorationTest, EachTabOpensItsPanelAloneAndTheTapToEatButtonWaitsForAChoice) {
  const char* panels[] = {"CupsPanel", "SticksPanel", "SprinklesPanel"};
  for (const char* p : panels) EXPECT_FALSE(w.at(kDc + p).activeSelf());
  EXPECT_FALSE(w.at(kDc + "DecorationBanner").activeSelf());
  struct Tab {
    const char* tab;
    const char* opens;
  } tabs[] = {
      {"TabSprinkles", "SprinklesPanel"}, {"TabCups", "CupsPanel"}, {"TabSticks", "SticksPanel"}, {"TabCups", "CupsPanel"}};
  int clicks = w.audio().playCount("Click");
  for (const Tab& t : tabs) {
    w.tapUi(kDc + t.tab);
    for (const char* p : panels) EXPECT_EQ(w.at(kDc + p).activeSelf(), std::string(p) == t.opens) << t.tab << ": " << p;
    EXPECT_TRUE(w.at(kDc + "DecorationBanner").activeSelf());
    EXPECT_EQ(w.audio().playCount("Click"), ++clicks);
  }
  EXPECT_FALSE(tapToEat().activeSelf()) << "opening panels alone does not show it";
}

TEST_F(DecorationTest, StickAndCupChoicesReplaceTheSpritesAndShowTheTapToEatButton) {
  SpriteRenderer& stick = w.sprite("IceCreamCup/Stick");
  SpriteRenderer& front = w.sprite("IceCreamCup/CupFront");
  const int clicks = w.audio().playCount("Click");
  w.tapUi(kDc + "TabSticks");
  w.tapUi(kDc + "SticksPanel/Stick2");
  EXPECT_EQ(stick.sprite->name, "decor/stick_2");
  EXPECT_TRUE(tapToEat().activeSelf());
  w.tapUi(kDc + "SticksPanel/Stick4");
  EXPECT_EQ(stick.sprite->name, "decor/stick_4");
  w.tapUi(kDc + "TabCups");
  w.tapUi(kDc + "CupsPanel/Cup3");
  EXPECT_EQ(front.sprite->name, "decor/cup_front_3");
  EXPECT_EQ(w.audio().playCount("Click"), clicks + 5);  // two tabs, three choices
}

// Every stick, cup-front and sprinkle choice sets off the "DecoreParticles"
// effect; opening a panel does not.
TEST_F(DecorationTest, EveryChoiceButNotAPanelSetsOffTheDecorationEffect) {
  ParticleSystem& effect = *w.at("Effects/DecoreParticles").getComponent<ParticleSystem>();
  struct Choice {
    const char* tab;
    const char* choice;
  };
  for (Choice c : {Choice{"TabSticks", "SticksPanel/Stick2"}, Choice{"TabCups", "CupsPanel/Cup3"},
                   Choice{"TabSprinkles", "SprinklesPanel/JarBears"}, Choice{"TabSticks", "SticksPanel/Stick4"}}) {
    SCOPED_TRACE(c.choice);
    effect.stop();
    w.tapUi(kDc + c.tab);
    EXPECT_FALSE(effect.isPlaying()) << "a panel opens without it";
    w.tapUi(kDc + c.choice);
    EXPECT_TRUE(effect.isPlaying());
  }
}

// Every family: one tap on its jar makes exactly one copy of each template
// under the cup; they fall into the cup and stay there.
TEST_F(DecorationTest, ASprinkleTapDropsOneCopyPerTemplateIntoTheCup) {
  struct Family {
    const char* jar;
    const std::vector<Ref<SceneObject>>* templates;
  };
  auto& p = w.process();
  const Family families[] = {{"JarBears", &p.toppingsListBears},
                             {"JarChocolate", &p.toppingsListChocolate},
                             {"JarCircleToffes", &p.toppingsListCircleToffees},
                             {"JarCircles", &p.toppingsListCircles},
                             {"JarJellies", &p.toppingsListJellies},
                             {"JarHollow", &p.toppingsListHollow}};
  w.tapUi(kDc + "TabSprinkles");
  size_t expected = 0;
  for (const Family& f : families) {
    ASSERT_FALSE(f.templates->empty()) << f.jar;
    w.tapUi(kDc + "SprinklesPanel/" + f.jar);
    expected += f.templates->size();
    ASSERT_EQ(sprinkles().size(), expected) << f.jar;
  }
  EXPECT_EQ(w.audio().playCount("Toppings"), 6);
  EXPECT_TRUE(tapToEat().activeSelf());

  w.seconds(4);
  const Vec3 c = cup().position();
  size_t inCup = 0;
  for (SceneObject* s : sprinkles()) {
    Vec3 q = s->position() - c;
    if (q.x > -1.6f && q.x < 1.6f && q.y > 0.6f && q.y < 3.0f) ++inCup;
  }
  EXPECT_EQ(inCup, expected) << "every sprinkle rests in the cup, above its rim";
  EXPECT_EQ(w.log().count("Ground"), 0);
}

// Each copy starts at y 5.6 between x -1.5 and 0.59, unrotated, with its own
// fall speed, hidden under masks, as a child of the cup.
TEST_F(DecorationTest, CopiesStartAboveTheCupWithTheirOwnFallSpeed) {
  std::set<float> xs, gravities;
  std::set<SceneObject*> seen;
  for (int round = 0; round < 4; ++round) {
    w.process().decorationSprinklesEventClick("Circles");
    for (SceneObject* s : sprinkles()) {
      if (!seen.insert(s).second) continue;  // from an earlier round, already falling
      EXPECT_GE(s->position().y, 5.6f) << "above the last round's copies where they are still under it";
      EXPECT_GE(s->position().x, -1.5f);
      EXPECT_LE(s->position().x, 0.59f);
      EXPECT_EQ(s->rotation(), 0.0f);
      EXPECT_EQ(s->parent(), &cup());
      float g = s->getComponent<Rigidbody2D>()->gravityScale;
      EXPECT_GE(g, 0.6f);
      EXPECT_LE(g, 1.0f);
      EXPECT_EQ(s->getComponent<SpriteRenderer>()->maskInteraction, MaskInteraction::VisibleOutsideMask);
      xs.insert(s->position().x);
      gravities.insert(g);
    }
    w.frames(1);
  }
  const size_t made = 4 * w.process().toppingsListCircles.size();
  EXPECT_EQ(xs.size(), made) << "a new place for every copy";
  EXPECT_EQ(gravities.size(), made);
}

// A heap grown up to the drop line, or copies still under it: a new copy starts
// just above them, never inside one, and at y 5.6 where the line is free.
TEST_F(DecorationTest, ACopyStartsAboveWhatFillsItsDropLine) {
  Ref<SceneObject> templ = w.process().toppingsListCircles.front();
  const float r = templ->getComponent<CircleCollider2D>()->radius;
  // A row of still copies across the whole drop range, on the drop line.
  for (float x = -1.8f; x <= 0.9f; x += 2 * r) {
    SceneObject* s = w.engine().instantiate(*templ);
    s->setPosition({x, 5.6f, 0});
    s->getComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Static;
    s->setParent(&cup(), true);
  }
  const size_t row = sprinkles().size();
  w.process().decorationSprinklesEventClick("Bears");
  auto all = sprinkles();
  ASSERT_GT(all.size(), row);
  for (size_t i = row; i < all.size(); ++i) {
    const float ri = all[i]->getComponent<CircleCollider2D>()->radius;
    EXPECT_GE(all[i]->position().y, 5.9f) << i << ": resting on the row at the least";
    for (size_t j = 0; j < all.size(); ++j) {
      if (j == i) continue;
      const float rj = all[j]->getComponent<CircleCollider2D>()->radius;
      Vec3 d = all[i]->position() - all[j]->position();
      EXPECT_GE(std::sqrt(d.x * d.x + d.y * d.y), ri + rj - 1e-3f) << i << " starts inside " << j;
    }
  }
  // The row gone, the next copies start on the line again.
  for (size_t i = 0; i < all.size(); ++i) w.engine().destroy(all[i]);
  w.frames(1);
  w.process().decorationSprinklesEventClick("Jellies");
  ASSERT_FALSE(sprinkles().empty());
  EXPECT_EQ(sprinkles().front()->position().y, 5.6f);
}

TEST_F(DecorationTest, RepeatedTapsAddASetEachTime) {
  w.tapUi(kDc + "TabSprinkles");
  const size_t family = w.process().toppingsListHollow.size();
  for (int i = 0; i < 5; ++i) w.tapUi(kDc + "SprinklesPanel/JarHollow");
  EXPECT_EQ(sprinkles().size(), 5 * family);
}

// Only the exact family names select a family; anything else drops nothing but
// still brings up the tap-to-eat button.
TEST_F(DecorationTest, NamesThatMatchNoFamilySpawnNothing) {
  for (const char* name : {"circle toffes", "Circle toffes", "CircleToffes", "Bear", "bears", "Hollow ", ""}) {
    w.process().decorationSprinklesEventClick(name);
    w.frames(1);
    EXPECT_TRUE(sprinkles().empty()) << "'" << name << "'";
  }
  EXPECT_TRUE(tapToEat().activeSelf());
  w.process().decorationSprinklesEventClick("Circle Toffes");
  EXPECT_EQ(sprinkles().size(), w.process().toppingsListCircleToffees.size());
}

TEST_F(DecorationTest, TapToEatClosesTheDecorationAndMovesTheCupWithItsSprinklesDown) {
  w.tapUi(kDc + "TabSprinkles");
  w.tapUi(kDc + "SprinklesPanel/JarJellies");
  w.seconds(3);
  SceneObject* one = sprinkles().front();
  const float above = one->position().y - cup().position().y;
  w.tapUi(kDc + "TapToEatButton");
  EXPECT_FALSE(w.at("DecorationPopup").activeSelf());
  EXPECT_TRUE(w.at("TapToEat").activeSelf());
  EXPECT_FALSE(tapToEat().activeSelf());
  w.seconds(1);
  EXPECT_NEAR(cup().position().y, IceCreamMakingProcess::kEatingCupY, 1e-4f);
  EXPECT_EQ(cup().position().x, 0.0f);
  EXPECT_NEAR(one->position().y - cup().position().y, above, 0.1f) << "the sprinkles go down with the cup";
}

TEST_F(DecorationTest, OtherNextButtonValuesOnlyHideTheToppingNextButtonAndClick) {
  auto& p = w.process();
  int clicks = w.audio().playCount("Click");
  p.nextButtonClickEvent(3);
  EXPECT_EQ(w.audio().playCount("Click"), clicks + 1);
  EXPECT_TRUE(w.at("DecorationPopup").activeSelf());
  EXPECT_FALSE(w.at("TapToEat").activeSelf());
  EXPECT_EQ(w.audio().playCount("CuteThankYou"), 1) << "only the topping step's tap";
}

}  // namespace

// A cupful comes to rest and stops being simulated (sleeps) where it lies; the
// cup's move down for eating wakes the sprinkles and they ride along. The visit
// is the autoplay child's up to the decoration step, then 300 sprinkles from
// the jars, as a player drops them: the cup overflows, and those that go over
// the table's edge fall out of view and end there.
TEST(DecorationRest, ACupfulOfSprinklesComesToRestAndSleepsUntilTheCupMoves) {
  struct AtDecoration {};
  cr::HeadlessOptions o;
  o.contentDir = crtest::contentDir();
  cr::loadSettingsFile(o.contentDir / "settings.json", o.settings);
  auto h = std::make_unique<cr::HeadlessRunner>(o, cr::EngineServices{},
                                                [](cr::ComponentRegistry& r) { cr::registerGameComponents(r); });
  h->engine().loadSceneNow("LevelSelection");
  h->step();
  cr::app::AutoplayPlan plan;
  plan.onPhase = [](const cr::app::PhaseTime& t) {
    if (t.phase == "cup") throw AtDecoration{};
  };
  try {
    cr::app::autoplay(*h, plan);
    FAIL() << "the visit ended before the decoration step";
  } catch (const AtDecoration&) {
  }
  SceneObject* cup = h->engine().find("IceCreamCup");
  ASSERT_NE(cup, nullptr);
  auto sprinkles = [&] {
    std::vector<SceneObject*> out;
    for (auto& c : cup->children())
      if (c->getComponent<Rigidbody2D>()) out.push_back(c.get());
    return out;
  };
  auto tap = [&](const std::string& path) {
    SceneObject* target = h->engine().find(path.substr(path.rfind('/') + 1));
    ASSERT_NE(target, nullptr) << path;
    h->tapWorld(target->position());
  };
  tap(kDc + "TabSprinkles");
  h->step(20);
  const char* jars[] = {"JarBears", "JarChocolate", "JarCircleToffes", "JarCircles", "JarJellies", "JarHollow"};
  for (int i = 0; sprinkles().size() < 300 && i < 400; ++i) tap(kDc + "SprinklesPanel/" + jars[i % 6]);
  ASSERT_GE(sprinkles().size(), 300u);
  auto asleep = [&] {
    size_t n = 0;
    for (SceneObject* s : sprinkles()) n += s->getComponent<Rigidbody2D>()->isSleeping();
    return n;
  };
  h->runGameSeconds(1);
  EXPECT_LT(asleep(), sprinkles().size() / 4) << "still falling and piling up (the first ones in sleep early)";
  h->runGameSeconds(19);
  ASSERT_EQ(asleep(), sprinkles().size());
  std::vector<Vec3> rested;
  for (SceneObject* s : sprinkles()) rested.push_back(s->position());
  h->runGameSeconds(1);
  for (size_t i = 0; i < rested.size(); ++i) EXPECT_EQ(sprinkles()[i]->position(), rested[i]) << i;

  // Those that went over the table's edge ended out of view: what is left is in view.
  for (size_t i = 0; i < rested.size(); ++i) EXPECT_GT(rested[i].y, -7.68f) << i;

  // The cup moves: the sprinkles in it wake and go down with it.
  tap(kDc + "TapToEatButton");
  h->step(2);
  size_t inCup = 0;
  for (size_t i = 0; i < rested.size(); ++i) {
    if (rested[i].y < -8) continue;
    ++inCup;
    EXPECT_FALSE(sprinkles()[i]->getComponent<Rigidbody2D>()->isSleeping()) << i;
  }
  EXPECT_GT(inCup, 100u);
  h->runGameSeconds(1);
  for (size_t i = 0; i < rested.size(); ++i)
    EXPECT_LT(sprinkles()[i]->position().y, rested[i].y - 1.0f) << i << ": 1.35 lower with the cup";
}
