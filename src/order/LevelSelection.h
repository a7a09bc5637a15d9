// Customer order and payment (the order screen, scene "LevelSelection").
//
// LevelSelection is the screen's controller on the main camera's object: when
// the scene starts it asks for the banner and asks the rating prompt (RateGame,
// src/menus) to show itself; the prompt calls takeCustomerOrder() back, which
// walks a random customer in and runs that customer's CharacterHandler order
// sequence. The tap on the ordered flavour stores the order in the run's
// OrderState (chosenCustomer, flavourSelected; OrderState.h) that the workshop scene reads
// and opens the payment popup, where CashCounter lays out the banknotes that
// are dragged to the till. The screen also has a fanned settings menu, a music
// button for the kept "BGSound" and a home button.
//
// Talks to: the engine (tweens, sequences, sounds by object name, the camera),
// the rating prompt, the ad manager's banner (src/ads) and the shell's scene
// flow (fade sequences, the loading hand-over, src/shell).
#pragma once
#include <string>
#include <vector>

#include "platform/content/Schema.h"
#include "platform/render/SpriteField.h"

namespace cr {

class Image;

class LevelSelection : public Component {
 public:
  int number = 0;                            // this visit's customer, an index into characters
  std::vector<Ref<SceneObject>> menuButton;  // the sliding settings menu's buttons
  std::vector<Ref<SceneObject>> characters;  // the customers, each with a CharacterHandler
  Ref<Image> btnMusic;
  bool openMenu = false;
  bool turnOffMusic = true;  // the next music tap turns the music off
  SpriteRef musicOff;
  SpriteRef musicOn;
  Ref<SceneObject> iceCreamSelectionPopup;
  Ref<SceneObject> paymentPopup;

  static constexpr float kCameraAspect = 0.6666667f;
  static constexpr float kWalkInX = 0.0f;
  static constexpr float kWalkInSeconds = 2.0f;
  static constexpr float kStepAsideX = -1.22f;
  static constexpr float kStepAsideSeconds = 1.0f;
  static constexpr float kMenuSlideSeconds = 0.5f;
  static constexpr float kMenuClosedX = -266.0f;
  static constexpr int kMenuSpread = 100;

  void start() override;

  // Button hooks.
  void flavourButtonClickEvent(SceneObject* myObject);
  void settingsButtonClickEvent();
  void musicButtonClickEvent();
  void homeButtonClickEvent(const std::string& scene);  // the argument is ignored

  // Walks this visit's customer in and, once there, runs its order sequence.
  void takeCustomerOrder();
  void afterRateUs() { takeCustomerOrder(); }
  void turnAnimationON(SceneObject* obj);
  void turnAnimationOf(SceneObject* obj);
  void turnColliderOn(SceneObject* obj);
  void turnColliderOff(SceneObject* obj);
  // The fade-only sequence (the screen starts to cover; nothing follows).
  void screenFading();

  static void describe(Schema<LevelSelection>& s);

 private:
  SceneObject* customer();
};

}  // namespace cr
