// The cash counter in the real payment popup: amounts and banknotes, the
// payment area's strict edges, a note's own position deciding, release and
// the next button.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "menus/RatePromptFixture.h"
#include "order/CashCounter.h"
#include "order/CharacterHandler.h"
#include "order/LevelSelection.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "shell/CashDrag.h"
#include "shell/LoadingBar.h"
#include "shell/ShellState.h"

using namespace cr;
using namespace crtest;

namespace {

// The order screen with the payment popup open (the counter has laid out its notes).
struct Payment {
  // Declared before the game because members are destroyed in reverse order: the engine lets go of
  // its store first, then the folder is deleted. The game's initializer also reads this member.
  StoreDir store;
  Booted b;
  // Reaches the popup as a player would: it loads the order screen, gives it 4 s of game time,
  // reads the flavour from the chosen customer's order and taps that flavour in the panel. A
  // different seed can give a different amount to pay.
  explicit Payment(uint64_t seed = 1) : b(bootGame(contentDir(), store, testUtcStart(), seed)) {
    engine().loadSceneNow("LevelSelection");
    h().step();
    h().runGameSeconds(4.0);
    LevelSelection& ls = *engine().findObjectOfType<LevelSelection>();
    SceneObject* box = ls.characters[ls.number]->child(0);
    // The panel's entries carry the same names as the flavour sprites, so the sprite shown in the
    // order gives the path of the right one to tap.
    std::string flavour = CharacterHandler::spriteName(box->child(0)->getComponent<SpriteRenderer>()->sprite);
    tapObject(h(), objectAt(engine(), "SelectionCanvas/FlavourPanel/" + flavour));
    h().step();
  }
  Engine& engine() { return b.engine(); }
  HeadlessRunner& h() { return *b.runner; }
  CashCounter& counter() { return *objectAt(engine(), "PaymentPopup/CashCounter")->getComponent<CashCounter>(); }
  Vec3 spot() { return objectAt(engine(), "PaymentPopup/CashPosition")->position(); }
  // One more note on the spot (the counter's own way of laying one out).
  SceneObject* newNote() {
    // An amount of 2 lays out exactly one note, which generateCash puts at the end of the list.
    counter().left = 2;
    counter().generateCash();
    h().step();  // its drag component starts and finds the counter
    return counter().generatedCash.back().get();
  }
  // Destroys the notes without paying them, so no sound or next button follows. The list is
  // emptied as well, since it would otherwise keep references to destroyed notes. The counter's
  // cashOnTable is not reset, so tests compare it with an earlier reading.
  void removeLaidOutNotes() {
    for (auto& n : counter().generatedCash) engine().destroy(n.get());
    counter().generatedCash.clear();
    h().step();
  }
};

}  // namespace

// Each note takes 2 off the amount until less than 2 is left: 10 gives five notes and leaves 0,
// while 3 gives one note and leaves 1. Zero and negative amounts lay out nothing and log nothing.
TEST(CashCounter, EachAmountLaysOutOneNotePerTwo) {
  Payment p;
  p.removeLaidOutNotes();
  CashCounter& c = p.counter();
  struct Case {
    int left;
    int notes, leftAfter;
    bool logsLeft;
  } cases[] = {{2, 1, 0, true}, {4, 2, 0, true}, {6, 3, 0, true},  {8, 4, 0, true},   {10, 5, 0, true},
               {3, 1, 1, true}, {1, 0, 1, true}, {0, 0, 0, false}, {-2, 0, -2, false}};
  for (auto& k : cases) {
    SCOPED_TRACE(k.left);
    size_t before = c.generatedCash.size();
    int onTable = c.cashOnTable;
    // Cleared for each case, so a line logged for an earlier amount cannot satisfy the check.
    p.engine().log().clear();
    c.left = k.left;
    c.generateCash();
    EXPECT_EQ(static_cast<int>(c.generatedCash.size() - before), k.notes);
    EXPECT_EQ(c.left, k.leftAfter);
    EXPECT_EQ(c.cashOnTable, onTable + k.notes);
    EXPECT_EQ(p.engine().log().contains("Left:" + std::to_string(k.left)), k.logsLeft);
    // For 10 this means an answer of 5 and a total of 10. When no note is laid out the two fields
    // are not checked, as they may still hold an earlier case's values.
    if (k.notes > 0) {
      EXPECT_EQ(c.answer, k.notes);
      EXPECT_EQ(c.total, 2 * k.notes);
    }
  }
  // Every note lies on the same spot at z 0, pulsing, with its own drag component.
  Vec3 spot = p.spot();
  for (auto& n : c.generatedCash) {
    EXPECT_EQ(n->position(), (Vec3{spot.x, spot.y, 0}));
    EXPECT_EQ(n->parent(), nullptr);
    EXPECT_EQ(n->rotation(), 0.0f);
    // Exactly one tween for each sprite; a second one would mean that two pulses work on the same
    // colour.
    EXPECT_EQ(p.engine().tweens().countFor(n->getComponent<SpriteRenderer>()), 1u);
    EXPECT_NE(n->getComponent<CashDrag>(), nullptr);
  }
  // Laying out notes or clearing them away unpaid does not bring up the next button.
  EXPECT_FALSE(objectAt(p.engine(), "PaymentPopup/PaymentCanvas/NextButton")->activeSelf());
}

TEST(CashCounter, AmountsAreEvenFromTwoToTenAndTheTextShowsTheAmount) {
  Payment p;
  CashCounter& c = p.counter();
  Text* text = objectAt(p.engine(), "PaymentPopup/PaymentCanvas/PriceTag/Amount")->getComponent<Text>();
  std::set<int> amounts;
  // Forty rounds leave room for all five amounts to turn up, which the set at the end requires.
  // Notes and log are cleared in each round, so the counts and the first two log lines belong to
  // that round alone.
  for (int i = 0; i < 40; ++i) {
    p.removeLaidOutNotes();
    p.engine().log().clear();
    c.machineGeneratingCash();
    int amount = c.randomlyGenerated;
    amounts.insert(amount);
    EXPECT_EQ(static_cast<int>(c.generatedCash.size()), amount / 2);
    EXPECT_EQ(text->text, std::to_string(amount));
    EXPECT_EQ(c.left, 0);
    ASSERT_GE(p.engine().log().lines().size(), 2u);
    EXPECT_EQ(p.engine().log().lines()[0].text, std::to_string(amount));
    EXPECT_EQ(p.engine().log().lines()[1].text, "Left:" + std::to_string(amount));
  }
  EXPECT_EQ(amounts, (std::set<int>{2, 4, 6, 8, 10}));
}

// The area runs from -0.65 to 2.85 in x and from -2.03 to -0.64 in y. A note exactly on an edge is
// refused, and one 0.001 further in is taken: x = -0.65 fails, x = -0.649 passes.
TEST(CashCounter, OnlyPositionsStrictlyInsideThePaymentAreaTakeANote) {
  Payment p;
  p.removeLaidOutNotes();
  struct Case {
    float x, y;
    bool taken;
  } cases[] = {
      {1.1f, -1.3f, true},   {-0.65f, -1.3f, false},  {2.85f, -1.3f, false},  {1.1f, -2.03f, false},
      {1.1f, -0.64f, false}, {-0.649f, -1.3f, true},  {2.849f, -1.3f, true},  {1.1f, -2.029f, true},
      {1.1f, -0.641f, true}, {-0.651f, -1.3f, false}, {1.1f, -0.639f, false}, {-3.0f, -1.4f, false},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.x) + ", " + std::to_string(k.y));
    SceneObject* note = p.newNote();
    auto* drag = note->getComponent<CashDrag>();
    ASSERT_NE(drag, nullptr);
    ASSERT_EQ(drag->cashCounter.get(), &p.counter());
    // Placed by hand and offered to the counter directly, so the exact coordinates are tested
    // without any rounding from screen input.
    note->setPosition({k.x, k.y, 0});
    int rings = p.engine().audio().playCount("cash register");
    EXPECT_EQ(p.counter().takeBanknote(*drag), k.taken);
    EXPECT_EQ(p.engine().audio().playCount("cash register"), rings + (k.taken ? 1 : 0));
    if (k.taken) {
      EXPECT_EQ(note->position(), CashCounter::kTillPosition);
      // A taken note loses its drag and its collider within the same call, so it can be neither
      // dragged nor paid a second time.
      EXPECT_EQ(note->getComponent<CashDrag>(), nullptr);
      EXPECT_EQ(note->getComponent<Collider>(), nullptr);
    } else {
      EXPECT_EQ(note->position(), (Vec3{k.x, k.y, 0}));
      // A refused note is still in the counter's list, so it is taken out before it is destroyed.
      // A taken note needs no such step, since takeBanknote removes it from the list.
      std::erase_if(p.counter().generatedCash, [&](const Ref<SceneObject>& r) { return r.get() == note; });
      p.engine().destroy(note);
    }
  }
  // A note without the tag is never taken, inside or not.
  SceneObject* untagged = p.newNote();
  untagged->setTag("");
  untagged->setPosition({1.1f, -1.3f, 0});
  EXPECT_FALSE(p.counter().takeBanknote(*untagged->getComponent<CashDrag>()));
}

TEST(CashCounter, ANoteGrippedOffCentreIsTakenByItsOwnPosition) {
  Payment p;
  auto notes = p.counter().generatedCash;
  SceneObject* note = notes.back().get();  // laid out last: on top
  Vec3 spot = note->position();
  // Grip 0.8 right of the note's centre: the finger enters the area well before the note does.
  p.h().pressWorld({spot.x + 0.8f, spot.y, 0});
  p.h().step();
  p.h().moveWorld({-0.3f, -1.3f, 0});  // finger inside (x > -0.65), note at about -1.1: outside
  p.h().step();
  EXPECT_NE(note->getComponent<CashDrag>(), nullptr);
  // The drag keeps the grip offset: the finger at -0.3 less 0.8 puts the note at -1.1, left of the
  // edge at -0.65.
  EXPECT_NEAR(note->position().x, -1.1f, 0.03f);
  EXPECT_EQ(note->getComponent<SpriteRenderer>()->sortingLayer, "Canvas");
  // The indicator is visible while a note is held and must be hidden again once the note is taken,
  // even though the finger is still down.
  auto* indicator = p.engine().find("Indicator")->getComponent<SpriteRenderer>();
  EXPECT_EQ(indicator->color.a, 1.0f);
  p.h().moveWorld({0.3f, -1.3f, 0});  // note at about -0.5: inside
  p.h().step();
  EXPECT_EQ(note->getComponent<CashDrag>(), nullptr);
  EXPECT_EQ(note->position(), CashCounter::kTillPosition);
  EXPECT_EQ(indicator->color.a, 0.0f);
  auto* sprite = note->getComponent<SpriteRenderer>();
  EXPECT_EQ(sprite->sortingLayer, "Default");
  EXPECT_EQ(sprite->sortingOrder, 10);
  EXPECT_EQ(sprite->color, (Color{1, 1, 1, 1}));         // white and no longer pulsing
  // The count is kept for comparison and not expected to be 0, because a paused tween may still be
  // counted.
  size_t pulses = p.engine().tweens().countFor(sprite);  // the pulse paused at the press
  // The release reaches nothing: no snap back, no new pulse.
  p.h().moveWorld({4.0f, 4.0f, 0});
  p.h().step();
  p.h().release();
  p.h().step();
  EXPECT_EQ(note->position(), CashCounter::kTillPosition);
  EXPECT_EQ(p.engine().tweens().countFor(sprite), pulses);
  // Half a second is enough for a running pulse to tint the note, as the test of a dropped note
  // shows, so a sprite still white proves that none is running.
  p.h().runGameSeconds(0.5);
  EXPECT_EQ(sprite->color, (Color{1, 1, 1, 1}));
}

TEST(CashCounter, ANoteDroppedOutsideGoesBackAndPulsesAgain) {
  Payment p;
  SceneObject* note = p.counter().generatedCash.back().get();
  Vec3 spot = note->position();
  size_t toPay = p.counter().generatedCash.size();
  // Pressed at its centre, so here the note's position is the finger's.
  p.h().pressWorld(spot);
  p.h().step();
  p.h().moveWorld({-1.0f, 2.0f, 0});  // above the area, never inside
  p.h().step();
  p.h().release();
  p.h().step();
  EXPECT_EQ(note->position(), spot);
  EXPECT_EQ(p.counter().generatedCash.size(), toPay);
  EXPECT_NE(note->getComponent<CashDrag>(), nullptr);
  auto* sprite = note->getComponent<SpriteRenderer>();
  p.h().runGameSeconds(0.5);
  // White has a blue of 1; the pulse lowers it, so a value under 0.9 shows that the glow has
  // started again.
  EXPECT_LT(sprite->color.b, 0.9f);  // glowing again
  EXPECT_EQ(p.engine().audio().playCount("cash register"), 0);
}

TEST(CashCounter, TheTriggerInThePaymentPopupLogsWhileANoteOverlapsIt) {
  Payment p;
  SceneObject* note = p.counter().generatedCash.back().get();
  int before = p.engine().log().count("Col");
  // Centre outside the area, the note's edge over it: not taken, but in contact.
  note->setPosition({-1.2f, -1.3f, 0});
  p.h().runGameSeconds(0.2);
  int during = p.engine().log().count("Col") - before;
  // 0.2 s holds ten physics steps; asking for 8 leaves slack for the moment when contact begins.
  EXPECT_GE(during, 8);  // every 0.02 s physics step
  note->setPosition({-4.0f, 4.0f, 0});
  // Gives the contact 0.1 s to end before the count is read, so the next 0.2 s must add nothing.
  p.h().runGameSeconds(0.1);
  int after = p.engine().log().count("Col");
  p.h().runGameSeconds(0.2);
  EXPECT_EQ(p.engine().log().count("Col"), after);
}

TEST(CashCounter, NextTappedTwiceHandsOverToTheWorkshopBothTimes) {
  Payment p;
  CashCounter& c = p.counter();
  // Ends only because each taken note leaves the list. The position must therefore be inside the
  // area, or the same note would come up forever.
  while (!c.generatedCash.empty()) {
    SceneObject* note = c.generatedCash.back().get();
    note->setPosition({1.1f, -1.3f, 0});
    c.takeBanknote(*note->getComponent<CashDrag>());
  }
  // The thanks come once for the whole payment, not once for each note.
  EXPECT_EQ(p.engine().audio().playCount("CuteThankYou"), 1);
  SceneObject* next = objectAt(p.engine(), "PaymentPopup/PaymentCanvas/NextButton");
  ASSERT_TRUE(next->activeSelf());
  tapObject(p.h(), next);
  tapObject(p.h(), next);
  EXPECT_EQ(p.engine().audio().playCount("Click"), 2);
  // Read after both taps, so the load expected below is one that happens during the wait.
  long long loads = p.engine().sceneLoadCount();
  p.h().runRealSeconds(0.8);
  EXPECT_EQ(p.engine().activeScene(), "LoadingScene");
  EXPECT_EQ(p.engine().state().get<ShellState>().nextLevelToLoad, "IceCreamMaking");
  EXPECT_GE(p.engine().sceneLoadCount(), loads + 1);
}

// The price tag counts down by each note paid and, when nothing is left to
// pay, shows a happy tick in place of the number (grown in with a small pop).
TEST(CashCounter, TheTagCountsDownByEachNoteAndShowsATickWhenAllIsPaid) {
  uint64_t seed = 1;
  std::unique_ptr<Payment> p;
  // Tries seeds from 1 upwards until the amount is at least 6. That means three or more notes, so
  // the tag passes through at least two numbers (4 and 2) before the tick. The limit on the seed
  // stops the search, and the ASSERT below reports if none fitted.
  do p = std::make_unique<Payment>(seed++);
  while (p->counter().randomlyGenerated < 6 && seed < 40);
  CashCounter& c = p->counter();
  ASSERT_GE(c.randomlyGenerated, 6);
  Text& tag = *c.cashText;
  SceneObject& tick = *c.paidTick;
  // Read before any payment, since the pop changes the scale when the tick appears.
  const Vec3 full = tick.localScale();
  EXPECT_EQ(tag.text, std::to_string(c.randomlyGenerated));
  EXPECT_FALSE(tick.activeSelf());
  int due = c.randomlyGenerated;
  // A copy, because takeBanknote removes notes from the counter's own list, which would break a
  // loop running over it.
  auto notes = c.generatedCash;
  for (auto& n : notes) {
    n->setPosition({1.1f, -1.3f, 0});
    ASSERT_TRUE(c.takeBanknote(*n->getComponent<CashDrag>()));
    due -= 2;
    // For 6 the tag reads 4, then 2. The last note brings the sum to 0, which is not shown as a
    // number and is checked after the loop.
    if (due > 0) {
      EXPECT_EQ(tag.text, std::to_string(due));
      EXPECT_FALSE(tick.activeSelf());
    }
  }
  EXPECT_EQ(tag.text, "") << "no number once all is paid";
  EXPECT_TRUE(tick.activeSelf());
  // No time has passed since the last note, so the tick is already active but still smaller than
  // its full size.
  EXPECT_LT(tick.localScale().x, full.x);
  // The extra 0.05 s carries the clock past the end of the pop, where the scale must be back at
  // the full value.
  p->h().runGameSeconds(CashCounter::kTickPopSeconds + 0.05);
  EXPECT_FLOAT_EQ(tick.localScale().x, full.x);
  EXPECT_TRUE(objectAt(p->engine(), "PaymentPopup/PaymentCanvas/NextButton")->activeSelf());
}
