// The eating step's controller. When it starts it asks for the banner and
// runs the arrival chain (linear tweens): the served customer moves to x 0 in
// 2 s, then the tap hint moves to y 0 in 2 s, then, after 1 s, back up to
// y 6.63 in 1 s, and from then on `bite` is true. While `bite` is true a
// press on what is left of the ice cream (`iceCream`; with none listed, a
// press anywhere) takes a bite: a copy of `biteSprite` (a bite-shaped sprite
// mask, so the ice cream under it is cut away) at the pointer's world point,
// "eating" plays, the customer's face chews (CustomerFace) and the two leave
// buttons show. A press that misses the ice cream takes none. The `bitesToFinish`th bite eats the rest: what the cup
// holds fades, and a moment later the customer cheers ("wohoo", the `cheer`
// particles, the cheering face) and the leave buttons bounce once; 1.5 s
// later `afterCheer` is raised, or, when the play-time reminder is due, the
// break picture shows instead (PlaySettings.h). Presses after that take no bite.
//
// sceneStart may be called again (the rate-us popup does): the chain runs
// again from wherever the pieces are; a chain still running is superseded so
// two chains never move the same pieces at once. `bite` never goes back.
#pragma once
#include <functional>
#include <vector>

#include "platform/content/Schema.h"
#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace cr {

class Eating : public Component {
 public:
  Ref<SceneObject> bg;                       // content only
  Ref<SceneObject> eatingIndication;         // the tap hint
  Ref<SceneObject> home;                     // inactive until the first bite
  Ref<SceneObject> levelSelection;           // the next-customer button; likewise
  Ref<SceneObject> biteSprite;               // template, one copy per bite
  bool bite = false;                         // taps count as bites
  Vec3 location;                             // world point of the last bite
  Ref<SceneObject> iceCreamCup;              // content only
  std::vector<Ref<SceneObject>> characters;  // customer figures, indexed like the order screen's
  Ref<SceneObject> showAd;                   // content only
  Ref<SceneObject> game;                     // content only
  // The ice cream in the cup (its rolls, as the scene lists them): only a tap
  // on what is left of it takes a bite.
  std::vector<Ref<SceneObject>> iceCream;
  int bitesToFinish = 6;                      // bites that eat it all up
  Ref<SceneObject> cheer;                     // particle burst when it is all eaten up
  std::vector<Ref<SceneObject>> eatenWithIt;  // more that goes with the last bite (the stick)
  Callbacks afterCheer;                       // raised once the cheer has played (the rate-us popup is asked here)

  static constexpr float kEatenFadeSeconds = 0.5f;   // what is left goes with the last bite
  static constexpr float kSprinkleGoSeconds = 0.2f;  // a sprinkle that lost its roll to a bite
  static constexpr float kCheerDelay = 0.7f;         // the last bite is chewed, then the cheer
  static constexpr float kBounceScale = 1.25f;
  static constexpr float kBounceSeconds = 0.4f;
  static constexpr float kAfterCheerDelay = 1.5f;  // from the cheer to afterCheer
  static constexpr float kGoodbyeX = 8.0f;         // where the customer leaves to before a break
  static constexpr float kGoodbyeSeconds = 1.5f;

  static constexpr float kCustomerX = 0.0f;
  static constexpr float kCustomerSeconds = 2.0f;
  static constexpr float kHintDownY = 0.0f;
  static constexpr float kHintDownSeconds = 2.0f;
  static constexpr float kHintUpY = 6.63f;
  static constexpr float kHintUpDelay = 1.0f;
  static constexpr float kHintUpSeconds = 1.0f;

  void start() override;
  void update() override;

  // Starts (or restarts) the arrival chain. Virtual so a test can watch the calls.
  virtual void sceneStart();

  // Button hooks: the loading hand-over to the main menu / the order screen.
  void HomeBtn();
  void SelectionBtn();

  // The customer figure the chain moves: characters[OrderState::chosenCustomer],
  // or nullptr when the scene has none for that index.
  SceneObject* servedCustomer() const;
  // The pieces of `iceCream` that still show.
  std::vector<SceneObject*> iceCreamLeft() const;
  int bites() const { return bites_; }
  bool eatenUp() const { return bites_ >= bitesToFinish; }

  static void describe(Schema<Eating>& s);

 private:
  // One link of the chain: a tween on `target`, or a plain wait of the same
  // length when the scene lacks the piece, so the timing holds either way.
  Tween link(SceneObject* target, float duration, float delay, const std::function<Tween(SceneObject&)>& make);
  // Runs `next` when the link ends, unless a newer chain has begun meanwhile.
  void then(Tween& t, unsigned chain, void (Eating::*next)(unsigned));
  void hintDown(unsigned chain);
  void hintUp(unsigned chain);
  void arrived(unsigned chain);
  void takeBite();
  bool onIceCream(Vec2 world) const;
  void eatUp();
  // The sprinkles in the bite or over it in its column go with it.
  void sprinklesGoWith(Rect bitten);
  Sequence cheerAfterLastBite();

  int bites_ = 0;
  std::vector<Vec2> bitten_;  // where the bites landed
  unsigned chain_ = 0;        // the running chain; links of older chains do nothing
  Tween step_;                // the running chain's current link
};

}  // namespace cr
