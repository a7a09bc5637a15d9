// The process controller of the workshop: from the machine's hand-over it
// brings the mixture and the spoon onto the cold plate, reacts to the end of
// the mixing, runs the topping step, forms one roll per cutting as the
// scraper's blade touches it, takes the rolls into the cup one at a time and
// opens the decoration stage, whose choices (cup front, stick, falling
// sprinkles) and tap-to-eat button it answers as well.
//
// The component sits, disabled, on the machine controller's object; the
// machine enables it after the last ingredient and its start-up runs once.
#pragma once
#include <string>
#include <vector>

#include "platform/content/Schema.h"
#include "platform/render/SpriteField.h"

namespace cr {

class IceCreamMakingProcess : public Component {
 public:
  int rollsFormed = 0;                               // rolls formed so far: index of the next plate roll
  int rollsPlaced = 0;                               // rolls placed so far: index of the next cup roll
  std::vector<Ref<SceneObject>> makingFruitMixture;  // entry 0 slides in only; 1..4 the mixing stages
  std::vector<Ref<SceneObject>> horizontalRolls;     // on the plate, one per cutting; shrinks from the head
  std::vector<Ref<SceneObject>> verticalRolls;       // in the cup, in placing order
  std::vector<Ref<SceneObject>> cuttings;            // cutting lines in scraping order; shrinks
  std::vector<Ref<SceneObject>> masks;               // sprite masks over the sheet, one per cutting; shrinks
  std::vector<Ref<SceneObject>> decorationLists;     // the decoration panels
  Ref<SceneObject> bg;                               // not read
  Ref<SceneObject> rollOnSpoon;                      // the roll on the scraper while one forms
  Ref<SceneObject> iceCreamCup;                      // trigger collider + CupCollision; parent of the sprinkles
  Ref<SceneObject> iceCreamCupFront;
  Ref<SceneObject> iceCreamStick;
  Ref<SceneObject> nextButton;          // topping step
  Ref<SceneObject> nextButtonTapToEat;  // decoration step
  Ref<SceneObject> lines;               // not read
  Ref<SceneObject> spoon;
  Ref<SceneObject> cuttingSpoon;  // the scraper; its child "RollsColider" is the blade
  Ref<SceneObject> toppingBar;
  Ref<SceneObject> toppingOnIcecream;
  Ref<SceneObject> decorationBanner;
  Ref<SceneObject> toppingsDropLocation;  // not read
  Ref<SceneObject> tableCollider;
  Ref<SceneObject> cupCollider;
  Ref<SceneObject> groundCollider;
  Ref<SceneObject> makingProcessPopup;
  Ref<SceneObject> decorationPopup;
  Ref<SceneObject> tapToEatPopup;
  std::vector<Ref<SceneObject>> toppingsListBears;
  std::vector<Ref<SceneObject>> toppingsListChocolate;
  std::vector<Ref<SceneObject>> toppingsListCircleToffees;
  std::vector<Ref<SceneObject>> toppingsListCircles;
  std::vector<Ref<SceneObject>> toppingsListHollow;
  std::vector<Ref<SceneObject>> toppingsListJellies;

  // Arrival.
  static constexpr float kMixtureInSeconds = 1.5f;
  static constexpr float kSpoonInY = 0.0f;
  static constexpr float kSpoonInSeconds = 1.0f;
  static constexpr float kSpoonInDelay = 3.0f;
  // Clearing.
  static constexpr float kSpoonOutY = -7.6f;
  static constexpr float kSpoonOutSeconds = 1.5f;
  static constexpr float kToppingBarUpY = -3.98f;
  static constexpr float kToppingBarUpSeconds = 1.5f;
  // Topping step's end.
  static constexpr float kToppingBarDownY = -5.78f;
  static constexpr float kToppingBarDownSeconds = 1.0f;
  static constexpr float kScraperInY = -3.5f;
  static constexpr float kScraperInSeconds = 1.5f;
  static constexpr float kIndicatorBelowCutting = 0.4f;
  // Forming a roll.
  static constexpr float kToCuttingSeconds = 0.2f;
  static constexpr float kMaskLocalY = -0.01f;
  static constexpr float kMaskSeconds = 1.5f;
  static constexpr float kScrapeToY = 1.07f;
  static constexpr float kScrapeSeconds = 1.5f;
  static constexpr int kScraperSortingOrder = 20;
  static constexpr float kScraperOutY = -8.31f;
  static constexpr float kScraperOutSeconds = 1.0f;
  static constexpr float kCupUpY = -3.5f;
  static constexpr float kCupUpSeconds = 1.5f;
  // Into the cup.
  static constexpr int kRollInCupSortingOrder = 16;
  static constexpr float kRollTurnDegrees = 90.0f;
  static constexpr float kRollTurnSeconds = 2.0f;
  static constexpr float kRollJumpPower = 1.0f;
  static constexpr float kRollJumpSeconds = 1.0f;
  static constexpr float kCupRollScale = 0.5f;
  static constexpr float kCupRollGrowSeconds = 0.5f;
  static constexpr Vec3 kDecorationCupPosition{0, -0.24f, 0};
  // Decoration and eating.
  static constexpr float kSprinkleMinX = -1.5f;
  static constexpr float kSprinkleMaxX = 0.59f;
  static constexpr float kSprinkleY = 5.6f;
  static constexpr float kSprinkleMinGravity = 0.6f;
  static constexpr float kSprinkleMaxGravity = 1.0f;
  static constexpr float kSprinkleReach = 1.0f;  // larger than any sprinkle's radius
  static constexpr float kEatingCupY = -1.59f;
  static constexpr float kEatingCupSeconds = 0.5f;

  void start() override;  // runs once, when the machine first enables the component

  // Phase operations.
  void comeIngredients();
  void makingDone();
  void afterCollision(SceneObject* collider, SceneObject* myObject);
  void afterCupCollision(SceneObject* collider, SceneObject* myObject);
  void randomSound();
  void screenFading();

  // Button hooks.
  void toppingChangeClickEvent(const SpriteRef& changeWithTopping);
  void nextButtonClickEvent(int btnCount);
  void decorationSelectionEventClick(SceneObject* myObject);
  void decorationStickEventClick(const SpriteRef& mySprite);
  void decorationCupEventClick(const SpriteRef& mySprite);
  void decorationSprinklesEventClick(const std::string& myObject);

  static void describe(Schema<IceCreamMakingProcess>& s);

 private:
  // Buttons bind sprites by their art name ("process/topping_caramel").
  void toppingChangeByName(const std::string& sprite);
  void decorationStickByName(const std::string& sprite);
  void decorationCupByName(const std::string& sprite);
  SpriteRef spriteNamed(const std::string& name);

  void offerScraper();
  void rollFormed(Ref<SceneObject> scraper);
  void offerHeadRoll();
  void rollLanded(Ref<SceneObject> roll);
  void allRollsPlaced();
  const std::vector<Ref<SceneObject>>* sprinkleFamily(const std::string& name) const;
  struct SprinkleSpot {
    float x, y, radius;
  };
  std::vector<SprinkleSpot> sprinkleSpots() const;
  static float sprinkleRadius(const SceneObject& sprinkle);
  static float clearDropY(const std::vector<SprinkleSpot>& spots, float x, float radius);

  // The topping step's next button was tapped: the topping bar is on its way
  // out, and a topping tapped now (the bar still under the finger) must not
  // bring the next button back, whose second tap would move the scraper onto
  // a cutting while the child scrapes.
  bool toppingStepDone_ = false;
};

}  // namespace cr
