/*
 * Drives the ice cream from the arriving mixture to the tap-to-eat popup as a chain of steps,
 * moved on by tween completions, trigger contacts and button hooks. After the mixing and the
 * topping step, afterCollision and rollFormed alternate until the cuttings run out, then
 * afterCupCollision and rollLanded until the plate rolls do. Cuttings, masks and plate rolls are
 * queues whose front is the current item, so a step must pop its own item exactly once. Callbacks
 * that return to the controller test their Ref first, since it may be gone when a tween ends.
 */
#include "process/IceCreamMakingProcess.h"

#include <algorithm>
#include <cmath>

#include "ads/MobAdsNetwork.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Assets.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "process/ProcessNames.h"
#include "process/RollToppings.h"
#include "process/SpoonMixing.h"
#include "process/WorkshopParts.h"
#include "shell/RollsDrag.h"
#include "shell/SceneFlow.h"
#include "shell/SpoonDrag.h"
#include "platform/core/Persistent.h"

namespace cr {

namespace {
// The current item of a queue, or null once it is empty; rollFormed takes that null as the sign
// that the scraping is over.
SceneObject* head(const std::vector<Ref<SceneObject>>& list) { return list.empty() ? nullptr : list.front().get(); }
void popHead(std::vector<Ref<SceneObject>>& list) {
  if (!list.empty()) list.erase(list.begin());
}
void setActive(const Ref<SceneObject>& o, bool on) {
  if (o) o->setActive(on);
}
// The sprite of a world sprite or of a UI image, whichever the object has.
void setSpriteOf(SceneObject* o, const SpriteRef& sprite) {
  // An empty sprite is ignored, so a name that yields none leaves the object with the picture it
  // had.
  if (!o || !sprite) return;
  if (auto* r = o->getComponent<SpriteRenderer>()) r->sprite = sprite;
  else if (auto* i = o->getComponent<Image>()) i->sprite = sprite;
}
void setMaskInteraction(SceneObject* o, MaskInteraction m) {
  if (SpriteRenderer* r = workshop::spriteOf(o)) r->maskInteraction = m;
}
}  // namespace

// --- arrival and mixing ----------------------------------------------------------

void IceCreamMakingProcess::start() {
  // The spoon stirs in its drag steps; it can be taken only once comeIngredients offers it.
  if (SpoonDrag* drag = spoon ? spoon->getComponent<SpoonDrag>() : nullptr) mixing::listen(*drag);
  // The ad manager is optional here: without a kept instance the process starts with no banner.
  if (MobAdsNetwork* ads = keptInstance<MobAdsNetwork>(engine())) ads->ShowBanner();
  comeIngredients();
}

// All stages slide in together, so the later ones are already in place when the mixing reaches
// them. The sheet takes 1.5 s, while the spoon waits 3 s and moves for 1 s; its collider therefore
// comes on about 4 s after the call, and not before the spoon has arrived.
void IceCreamMakingProcess::comeIngredients() {
  for (auto& stage : makingFruitMixture)
    if (stage) tween::moveX(*stage, 0, kMixtureInSeconds);
  if (!spoon) return;
  workshop::idlePulse(spoon.get());
  Ref<SceneObject> s = spoon;
  tween::moveY(*spoon, kSpoonInY, kSpoonInSeconds).delay(kSpoonInDelay).onComplete([s] {
    workshop::setColliderEnabled(s.get(), true);
  });
}

// Closes the mixing and opens the topping step. The cuttings are shown here but used only later,
// when offerScraper points at the first one. The topping bar rises from the spoon's completion, so
// it starts 1.5 s later and depends on there being a spoon.
void IceCreamMakingProcess::makingDone() {
  for (auto& c : cuttings) setActive(c, true);
  if (!makingFruitMixture.empty()) setActive(makingFruitMixture[0], false);
  // From here on the last stage is drawn only where no sprite mask covers it, so each mask that
  // afterCollision moves can take a strip of the sheet away. The size test guards index 4.
  if (makingFruitMixture.size() > 4) setMaskInteraction(makingFruitMixture[4].get(), MaskInteraction::VisibleOutsideMask);
  if (!spoon) return;
  Ref<SceneObject> bar = toppingBar;
  Ref<SceneObject> s = spoon;
  tween::moveY(*spoon, kSpoonOutY, kSpoonOutSeconds).onComplete([bar, s] {
    // Parked at the bottom edge the spoon's bowl would still show: it fades.
    workshop::fadeAway(s.get());
    if (bar) tween::moveY(*bar, kToppingBarUpY, kToppingBarUpSeconds);
  });
}

// --- scraping --------------------------------------------------------------------

void IceCreamMakingProcess::offerScraper() {
  // The hint sits 0.4 below the cutting line: for a line at y 1.0 it is placed at y 0.6.
  if (SceneObject* cut = head(cuttings)) {
    Vec3 p = cut->position();
    workshop::placeIndicator(engine(), {p.x, p.y - kIndicatorBelowCutting, 0});
  }
  workshop::setColliderEnabled(cuttingSpoon.get(), true);
  workshop::idlePulse(cuttingSpoon.get());
}

// Starts one roll when the scraper meets a cutting. The cutting leaves its queue at once, but the
// mask stays at the front until rollFormed, which runs when the 1.5 s scrape ends. The two queues
// are thus one entry apart during a scrape and level again after it.
void IceCreamMakingProcess::afterCollision(SceneObject* collider, SceneObject* /*myObject*/) {
  if (!collider) return;
  engine().log().log(" Checking:" + collider->name());
  randomSound();
  Ref<SceneObject> scraper(collider);
  if (SceneObject* cut = head(cuttings)) {
    Vec3 p = cut->position();
    tween::move(*collider, {p.x, p.y, 0}, kToCuttingSeconds);
    // The dashed line goes with the strip the scraper takes up.
    workshop::fadeAway(cut, kScrapeSeconds);
  }
  // Popped only after its position was read and its fade begun; from now on the front is the next
  // cutting, which is what rollFormed looks at.
  popHead(cuttings);
  workshop::hideIndicator(engine());
  if (SceneObject* mask = head(masks)) tween::localMoveY(*mask, kMaskLocalY, kMaskSeconds);
  playSound(engine(), names::kIceScraperSound);
  setActive(rollOnSpoon, true);
  // Runs alongside the move to the cutting: after 0.2 s only the height goes on.
  Ref<IceCreamMakingProcess> self(this);
  // This completion, not the shorter move to the cutting, ends the scrape: it stops the looping
  // part of the step and must run once per cutting, as it advances both the roll count and the
  // mask queue.
  tween::moveY(*collider, kScrapeToY, kScrapeSeconds).onComplete([self, scraper] {
    if (self && scraper) self->rollFormed(scraper);
  });
}

// Swaps the roll on the scraper for the one on the plate, then either offers the next cutting or
// leaves the plate for the cup. With three cuttings, the first two calls return early and the
// third finds the queue empty and goes on to the cup.
void IceCreamMakingProcess::rollFormed(Ref<SceneObject> scraper) {
  stopSound(engine(), names::kIceScraperSound);
  setActive(rollOnSpoon, false);
  // The count works as an index because horizontalRolls keeps its full length while scraping;
  // entries go only in rollLanded, after the cup has been offered. Starting from 0, the calls show
  // entries 0, 1, 2 and so on, and an index past the end shows nothing.
  size_t formed = static_cast<size_t>(rollsFormed);
  if (formed < horizontalRolls.size()) setActive(horizontalRolls[formed], true);
  ++rollsFormed;
  popHead(masks);

  if (SceneObject* next = head(cuttings)) {
    Vec3 p = next->position();
    workshop::placeIndicator(engine(), {p.x, p.y - kIndicatorBelowCutting, 0});
    if (SpriteRenderer* r = workshop::spriteOf(scraper.get())) r->sortingOrder = kScraperSortingOrder;
    // The cutting and the scraper both need a live collider for the next contact, so both are
    // switched on here, after the finished roll has been dealt with.
    workshop::setColliderEnabled(next, true);
    // A fresh drag component for the next cutting; no idle pulse here.
    scraper->addComponent<SpoonDrag>();
    workshop::setColliderEnabled(scraper.get(), true);
    return;
  }

  engine().log().log("Cuttings Done");
  // The plate is left clean: what the masks leave of the sheet's outline and
  // its topping fades.
  if (makingFruitMixture.size() > 4) workshop::fadeAway(makingFruitMixture[4].get());
  workshop::fadeAway(toppingOnIcecream.get());
  workshop::hideIndicator(engine());
  if (iceCreamCup) workshop::placeIndicator(engine(), iceCreamCup->position());
  randomSound();
  Ref<IceCreamMakingProcess> self(this);
  // The steps run strictly one after another: the scraper leaves in 1 s, then the cup rises in 1.5
  // s. Only then are the cup's collider and the first roll enabled, so no roll can be offered to a
  // cup still on its way. The indicator is placed again because the cup has moved.
  tween::moveY(*scraper, kScraperOutY, kScraperOutSeconds).onComplete([self, scraper] {
    workshop::fadeAway(scraper.get());
    if (!self || !self->iceCreamCup) return;
    tween::moveY(*self->iceCreamCup, kCupUpY, kCupUpSeconds).onComplete([self] {
      if (!self || !self->iceCreamCup) return;
      workshop::setColliderEnabled(self->iceCreamCup.get(), true);
      workshop::placeIndicator(self->engine(), self->iceCreamCup->position());
      self->offerHeadRoll();
    });
  });
}

// --- rolls into the cup ----------------------------------------------------------

void IceCreamMakingProcess::offerHeadRoll() {
  // Only the front roll is made touchable, which keeps the order that rollLanded relies on when it
  // pops the front.
  SceneObject* roll = head(horizontalRolls);
  workshop::setColliderEnabled(roll, true);
  workshop::idlePulse(roll);
}

// Sends a roll that reached the cup jumping to the contact's object, or on the spot when there is
// none. The jump takes 1 s and the turn 2 s, so rollLanded hides the roll while it is still
// turning; the turn's end is not waited for.
void IceCreamMakingProcess::afterCupCollision(SceneObject* collider, SceneObject* myObject) {
  if (!collider) return;
  engine().log().log(collider->name());
  workshop::hideIndicator(engine());
  if (SpriteRenderer* r = workshop::spriteOf(collider)) {
    r->sortingLayer = "Default";
    r->sortingOrder = kRollInCupSortingOrder;
  }
  tween::rotate(*collider, kRollTurnDegrees, kRollTurnSeconds);
  Vec3 target = myObject ? myObject->position() : collider->position();
  Ref<IceCreamMakingProcess> self(this);
  Ref<SceneObject> roll(collider);
  tween::jump(*collider, target, kRollJumpPower, 1, kRollJumpSeconds).onComplete([self, roll] {
    if (self) self->rollLanded(roll);
  });
}

// Replaces the landed plate roll with its standing twin in the cup. The landed roll must be the
// front entry, since the front is popped without comparing. verticalRolls is not shortened, so
// rollsPlaced picks the entry: the second roll to land grows entry 1 to scale 0.5.
void IceCreamMakingProcess::rollLanded(Ref<SceneObject> roll) {
  setActive(roll, false);
  popHead(horizontalRolls);
  size_t placed = static_cast<size_t>(rollsPlaced);
  if (placed < verticalRolls.size() && verticalRolls[placed])
    tween::scale(*verticalRolls[placed], {kCupRollScale, kCupRollScale, kCupRollScale}, kCupRollGrowSeconds);
  ++rollsPlaced;
  randomSound();
  if (!horizontalRolls.empty()) {
    offerHeadRoll();
    workshop::setColliderEnabled(iceCreamCup.get(), true);
    return;
  }
  allRollsPlaced();
}

// Changes the scene from scraping to decoration in a single call. The fade is started first, and
// the cup's jump and the popup change follow without waiting for its end.
void IceCreamMakingProcess::allRollsPlaced() {
  engine().log().log("All rolls placed");
  workshop::hideIndicator(engine());
  screenFading();
  // The decoration step opens on a clean screen: the last praise's burst,
  // just thrown over the shelf, goes with the plate.
  workshop::clearPraiseBursts(engine());
  if (iceCreamCup) iceCreamCup->setPosition(kDecorationCupPosition);
  // Like the sheet earlier, the cup rolls are now hidden wherever a sprite mask covers them; the
  // sprinkles get the same setting when they are dropped.
  for (auto& r : verticalRolls) setMaskInteraction(r.get(), MaskInteraction::VisibleOutsideMask);
  setActive(cupCollider, true);
  setActive(groundCollider, true);
  setActive(tableCollider, true);
  setActive(iceCreamStick, true);
  setActive(makingProcessPopup, false);
  setActive(decorationPopup, true);
}

void IceCreamMakingProcess::randomSound() { workshop::randomPraise(*this); }

void IceCreamMakingProcess::screenFading() { startSequence(fadeOnlySequence(engine())); }

// --- topping and decoration ------------------------------------------------------

SpriteRef IceCreamMakingProcess::spriteNamed(const std::string& name) { return engine().assets().sprite(name); }

void IceCreamMakingProcess::toppingChangeClickEvent(const SpriteRef& changeWithTopping) {
  if (toppingStepDone_) return;
  playSound(engine(), names::kClickSound);
  setActive(toppingOnIcecream, true);
  setActive(nextButton, true);
  setSpriteOf(toppingOnIcecream.get(), changeWithTopping);
  // The rolls made from this sheet carry the same topping.
  if (auto* rolls = object().getComponent<RollToppings>()) rolls->apply(changeWithTopping);
}

// Serves both next buttons: 1 ends the topping step, 2 ends the decoration, and another number
// only hides the topping button and clicks. In case 1 the flag is set before the bar moves, so
// taps during the 1 s slide change nothing. The scraper follows the bar and is offered after
// another 1.5 s.
void IceCreamMakingProcess::nextButtonClickEvent(int btnCount) {
  setActive(nextButton, false);
  playSound(engine(), names::kClickSound);
  if (btnCount == 1) {
    if (toppingStepDone_) return;  // the step ends once
    toppingStepDone_ = true;
    playSound(engine(), names::kThankYouSound);
    if (!toppingBar) return;
    Ref<IceCreamMakingProcess> self(this);
    tween::moveY(*toppingBar, kToppingBarDownY, kToppingBarDownSeconds).onComplete([self] {
      if (!self || !self->cuttingSpoon) return;
      tween::moveY(*self->cuttingSpoon, kScraperInY, kScraperInSeconds).onComplete([self] {
        if (self) self->offerScraper();
      });
    });
  } else if (btnCount == 2) {
    setActive(nextButtonTapToEat, false);
    setActive(decorationPopup, false);
    if (iceCreamCup) tween::moveY(*iceCreamCup, kEatingCupY, kEatingCupSeconds);
    // The eating controller sits in this popup and starts when it first shows.
    setActive(tapToEatPopup, true);
  }
}

void IceCreamMakingProcess::decorationSelectionEventClick(SceneObject* myObject) {
  playSound(engine(), names::kClickSound);
  // Panels are closed before the chosen one is opened; the other way round, a chosen panel that is
  // in the list would be closed again.
  for (auto& panel : decorationLists) setActive(panel, false);
  setActive(decorationBanner, true);
  if (myObject) myObject->setActive(true);
}

void IceCreamMakingProcess::decorationStickEventClick(const SpriteRef& mySprite) {
  playSound(engine(), names::kClickSound);
  workshop::playParticles(engine(), names::kDecorationParticles);
  setSpriteOf(iceCreamStick.get(), mySprite);
  setActive(nextButtonTapToEat, true);
}

void IceCreamMakingProcess::decorationCupEventClick(const SpriteRef& mySprite) {
  playSound(engine(), names::kClickSound);
  workshop::playParticles(engine(), names::kDecorationParticles);
  setSpriteOf(iceCreamCupFront.get(), mySprite);
  setActive(nextButtonTapToEat, true);
}

// The names must match exactly, including case and the spelling "Circle Toffes". The pointer leads
// into this component's own list, and null means an unknown name.
const std::vector<Ref<SceneObject>>* IceCreamMakingProcess::sprinkleFamily(const std::string& name) const {
  if (name == "Bears") return &toppingsListBears;
  if (name == "Chocolate") return &toppingsListChocolate;
  if (name == "Circle Toffes") return &toppingsListCircleToffees;
  if (name == "Circles") return &toppingsListCircles;
  if (name == "Jellies") return &toppingsListJellies;
  if (name == "Hollow") return &toppingsListHollow;
  return nullptr;
}

// The sprinkles in the cup that a new copy could meet, as circles in the world. The cup's transform
// is made once: a big heap holds a couple of thousand.
std::vector<IceCreamMakingProcess::SprinkleSpot> IceCreamMakingProcess::sprinkleSpots() const {
  std::vector<SprinkleSpot> spots;
  if (!iceCreamCup) return spots;
  const Affine toWorld = iceCreamCup->localToWorld();
  const float cupScale = std::fabs(iceCreamCup->lossyScale().x);
  for (const auto& c : iceCreamCup->children()) {
    // Children without a rigid body, such as parts of the cup itself, are no obstacles; neither
    // are hidden ones or those about to be destroyed.
    if (c->isBeingDestroyed() || !c->activeSelf() || !c->getComponent<Rigidbody2D>()) continue;
    Vec3 p = toWorld.apply(c->localPosition());
    // The child's radius holds only its own scale, so the cup's is multiplied in. With radius 0.2,
    // a sprinkle at y 4.3 reaches 5.5 with the margin and is skipped, while one at y 4.5 reaches
    // 5.7 and is kept.
    const float radius = sprinkleRadius(*c) * cupScale;
    // Only those that can reach the drop line matter (the heap's top, the last
    // taps' copies): a new copy starts on it or higher.
    if (p.y + radius + kSprinkleReach < kSprinkleY || p.x + radius + kSprinkleReach < kSprinkleMinX ||
        p.x - radius - kSprinkleReach > kSprinkleMaxX)
      continue;
    spots.push_back({p.x, p.y, radius});
  }
  return spots;
}

float IceCreamMakingProcess::sprinkleRadius(const SceneObject& sprinkle) {
  if (auto* circle = sprinkle.getComponent<CircleCollider2D>())
    return circle->radius * std::max(std::fabs(sprinkle.localScale().x), std::fabs(sprinkle.localScale().y));
  return 0;
}

// The drop height for a sprinkle of `radius` at x: y 5.6, or just above the
// sprinkles that would hold it there (a heap grown up to the drop line, or the
// last tap's copies still under it), so a new copy never starts inside others
// and is never flung out by the push apart.
float IceCreamMakingProcess::clearDropY(const std::vector<SprinkleSpot>& spots, float x, float radius) {
  // Each pass lifts the circle above every spot it overlaps, then checks again, as the new height
  // may meet others. With both radii 0.2 and a spot straight below at y 5.6, reach is 0.4 and y
  // becomes 6.001; the next pass finds no overlap and returns it. The extra 0.001 keeps rounding
  // from reporting a touch as an overlap, and 64 passes bound the work.
  float y = kSprinkleY;
  for (int pass = 0; pass < 64; ++pass) {
    float top = y;
    for (const SprinkleSpot& s : spots) {
      const float reach = s.radius + radius;
      const float dx = s.x - x, dy = s.y - y;
      if (dx * dx + dy * dy >= reach * reach) continue;
      top = std::max(top, s.y + std::sqrt(reach * reach - dx * dx));
    }
    if (top == y) return y;
    y = top + 1e-3f;
  }
  return y;
}

// Drops one copy of each template in the named family. An unknown name still gives the sound, the
// sparkle and the tap-to-eat button, but no sprinkles.
void IceCreamMakingProcess::decorationSprinklesEventClick(const std::string& myObject) {
  playSound(engine(), names::kToppingsSound);
  workshop::playParticles(engine(), names::kDecorationParticles);
  if (const auto* family = sprinkleFamily(myObject)) {
    Random& random = engine().random();
    std::vector<SprinkleSpot> spots = sprinkleSpots();
    for (const auto& templ : *family) {
      if (!templ) continue;
      float x = random.range(kSprinkleMinX, kSprinkleMaxX);
      SceneObject* copy = engine().instantiate(*templ);
      const float radius = sprinkleRadius(*copy);
      const float y = clearDropY(spots, x, radius);
      copy->setPosition({x, y, 0});
      copy->setRotation(0);
      // Each copy joins the spots at once, so the next one in the same tap is kept clear of it
      // too.
      spots.push_back({x, y, radius});
      float gravity = random.range(kSprinkleMinGravity, kSprinkleMaxGravity);
      if (auto* body = copy->getComponent<Rigidbody2D>()) body->gravityScale = gravity;
      setMaskInteraction(copy, MaskInteraction::VisibleOutsideMask);
      // Parented last, after the world position is set: the copy then counts as a child in the
      // next tap's sprinkleSpots.
      if (iceCreamCup) copy->setParent(iceCreamCup.get(), true);
    }
  }
  setActive(nextButtonTapToEat, true);
}

void IceCreamMakingProcess::toppingChangeByName(const std::string& sprite) { toppingChangeClickEvent(spriteNamed(sprite)); }
void IceCreamMakingProcess::decorationStickByName(const std::string& sprite) {
  decorationStickEventClick(spriteNamed(sprite));
}
void IceCreamMakingProcess::decorationCupByName(const std::string& sprite) { decorationCupEventClick(spriteNamed(sprite)); }

void IceCreamMakingProcess::describe(Schema<IceCreamMakingProcess>& s) {
  // The quoted names are keys separate from the members and differ in places, such as
  // "roolOnSpoon" for rollOnSpoon. Renaming a member must leave its key as it is. The counts start
  // at 0 and serve as list indices, so the range excludes negative values.
  s.field("horizontolRollsCount", &IceCreamMakingProcess::rollsFormed, Range::between(0, 1000));
  s.field("verticaltolRollsCount", &IceCreamMakingProcess::rollsPlaced, Range::between(0, 1000));
  s.field("makingFruitMixture", &IceCreamMakingProcess::makingFruitMixture);
  s.field("horizontalRolls", &IceCreamMakingProcess::horizontalRolls);
  s.field("verticalRolls", &IceCreamMakingProcess::verticalRolls);
  s.field("cuttings", &IceCreamMakingProcess::cuttings);
  s.field("masks", &IceCreamMakingProcess::masks);
  s.field("decorationLists", &IceCreamMakingProcess::decorationLists);
  s.field("bg", &IceCreamMakingProcess::bg);
  s.field("roolOnSpoon", &IceCreamMakingProcess::rollOnSpoon);
  s.field("iceCreamCup", &IceCreamMakingProcess::iceCreamCup);
  s.field("iceCreamCupFront", &IceCreamMakingProcess::iceCreamCupFront);
  s.field("iceCreamStick", &IceCreamMakingProcess::iceCreamStick);
  s.field("nextButton", &IceCreamMakingProcess::nextButton);
  s.field("nextButtonTapToEat", &IceCreamMakingProcess::nextButtonTapToEat);
  s.field("lines", &IceCreamMakingProcess::lines);
  s.field("spoon", &IceCreamMakingProcess::spoon);
  s.field("cuttingSpoon", &IceCreamMakingProcess::cuttingSpoon);
  s.field("toppingBar", &IceCreamMakingProcess::toppingBar);
  s.field("toppingOnIcecream", &IceCreamMakingProcess::toppingOnIcecream);
  s.field("decorationBanner", &IceCreamMakingProcess::decorationBanner);
  s.field("toppingsDropiingLocation", &IceCreamMakingProcess::toppingsDropLocation);
  s.field("tableColider", &IceCreamMakingProcess::tableCollider);
  s.field("cupColider", &IceCreamMakingProcess::cupCollider);
  s.field("groundColider", &IceCreamMakingProcess::groundCollider);
  s.field("makingProcessPopup", &IceCreamMakingProcess::makingProcessPopup);
  s.field("decorationPopup", &IceCreamMakingProcess::decorationPopup);
  s.field("tapToEatPopup", &IceCreamMakingProcess::tapToEatPopup);
  s.field("toppingsListBears", &IceCreamMakingProcess::toppingsListBears);
  s.field("toppingsListChocolate", &IceCreamMakingProcess::toppingsListChocolate);
  s.field("toppingsListCircleToffes", &IceCreamMakingProcess::toppingsListCircleToffees);
  s.field("toppingsListCircles", &IceCreamMakingProcess::toppingsListCircles);
  s.field("toppingsListHollow", &IceCreamMakingProcess::toppingsListHollow);
  s.field("toppingsListJellies", &IceCreamMakingProcess::toppingsListJellies);
  // Sprite arguments are bound by the sprite's art name.
  s.hook("toppingChangeClickEvent", &IceCreamMakingProcess::toppingChangeByName);
  s.hook("nextButtonClickEvent", &IceCreamMakingProcess::nextButtonClickEvent);
  s.hook("decorationSelectionEventClick", &IceCreamMakingProcess::decorationSelectionEventClick);
  s.hook("decorationStickEventClick", &IceCreamMakingProcess::decorationStickByName);
  s.hook("decorationCupEventClick", &IceCreamMakingProcess::decorationCupByName);
  s.hook("decorationSprinklesEventClick", &IceCreamMakingProcess::decorationSprinklesEventClick);
}

}  // namespace cr
