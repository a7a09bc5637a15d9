/*
 * Takes the order screen from the customer's entrance to the payment popup. The start draws one
 * customer index, and the walk-in, the order sequence and the step aside all use it, so it must
 * not change during a visit. The walk-in waits for takeCustomerOrder or afterRateUs to be called,
 * and the flavour tap then records the order and swaps the popups. The music button keeps its own
 * flag and the kept controller's flag in step.
 */
#include "order/LevelSelection.h"

#include "ads/MobAdsNetwork.h"
#include "menus/RateGame.h"
#include "order/CharacterHandler.h"
#include "order/OrderNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Persistent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "shell/BgSoundController.h"
#include "shell/PlaySettings.h"
#include "shell/SceneFlow.h"
#include "order/OrderState.h"

namespace cr {

namespace {
// Gives null both when the object is missing and when it has no AudioSource, so callers need a
// single check.
AudioSource* soundObject(Engine& e, const char* name) {
  SceneObject* o = e.find(name);
  return o ? o->getComponent<AudioSource>() : nullptr;
}
}  // namespace

void LevelSelection::describe(Schema<LevelSelection>& s) {
  s.field("number", &LevelSelection::number, Range::between(0, 1000));
  s.field("menuButton", &LevelSelection::menuButton);
  s.field("characters", &LevelSelection::characters);
  s.field("btnMusic", &LevelSelection::btnMusic);
  s.field("openMenu", &LevelSelection::openMenu);
  s.field("turnOffMusic", &LevelSelection::turnOffMusic);
  s.field("musicOff", &LevelSelection::musicOff);
  s.field("musicOn", &LevelSelection::musicOn);
  s.field("iceCreamSelectionPopup", &LevelSelection::iceCreamSelectionPopup);
  s.field("paymentPopup", &LevelSelection::paymentPopup);
  s.hook("flavourButtonClickEvent", &LevelSelection::flavourButtonClickEvent);
  s.hook("settingsButtonClickEvent", &LevelSelection::settingsButtonClickEvent);
  s.hook("musicButtonClickEvent", &LevelSelection::musicButtonClickEvent);
  s.hook("homeButtonClickEvent", &LevelSelection::homeButtonClickEvent);
  s.hook("takeCustomerOrder", &LevelSelection::takeCustomerOrder);
  s.hook("afterRateUs", &LevelSelection::afterRateUs);
  s.hook("turnAnimationON", &LevelSelection::turnAnimationON);
  s.hook("turnAnimationOf", &LevelSelection::turnAnimationOf);
  // The registered string is what the hook is known by, and here it is spelt differently from the
  // method; renaming the method must leave the string alone.
  s.hook("turnColiderON", &LevelSelection::turnColliderOn);
  s.hook("turnColiderOF", &LevelSelection::turnColliderOff);
  s.hook("screenFading", &LevelSelection::screenFading);
}

void LevelSelection::start() {
  Engine& e = engine();
  if (MobAdsNetwork* ads = keptInstance<MobAdsNetwork>(engine())) ads->ShowBanner();
  if (Camera* cam = e.mainCamera()) cam->setAspect(kCameraAspect);
  number = e.random().range(0, 3);
  // Back to customer 0 and an empty flavour, so an order from an earlier visit in the same run
  // does not carry over.
  e.state().get<OrderState>() = OrderState{};
  // The music button shows the state the player left the kept music in.
  if (BgSoundController* kept = keptInstance<BgSoundController>(e)) {
    // True means music is on and the next tap turns it off. Both switches must be on: a kept
    // musicOn of true with the setting off gives false and the musicOff sprite.
    turnOffMusic = kept->musicOn && play::isOn(e, play::kMusicKey);
    if (btnMusic) btnMusic->sprite = turnOffMusic ? musicOn : musicOff;
  }
  // Comes last because the prompt's callback leads to takeCustomerOrder, which needs the customer
  // index drawn above.
  RateGame::Instance(e).ShowRatePopup();
}

// The index is checked on each use, since the schema admits values up to 1000 whatever the length
// of characters. A bad index or an empty entry is logged and gives null, which callers must test.
SceneObject* LevelSelection::customer() {
  if (number < 0 || number >= static_cast<int>(characters.size()) || !characters[number]) {
    engine().log().error("LevelSelection: characters has no customer " + std::to_string(number));
    return nullptr;
  }
  return characters[number].get();
}

void LevelSelection::takeCustomerOrder() {
  SceneObject* who = customer();
  if (!who) return;
  Ref<LevelSelection> self(this);
  Ref<SceneObject> walker(who);
  // The callback runs after the walk, when the screen or the customer may be gone, so it captures
  // Refs and tests both instead of holding raw pointers.
  tween::moveX(*who, kWalkInX, kWalkInSeconds).onComplete([self, walker] {
    if (!self || !walker) return;
    CharacterHandler* handler = walker->getComponent<CharacterHandler>();
    if (!handler) {
      self->engine().log().error("LevelSelection: customer '" + walker->name() + "' has no CharacterHandler");
      return;
    }
    handler->setEnabled(true);
    // The sequence is started on this component, not on the customer's handler.
    self->startSequence(handler->takeOrder(self->number));
  });
}

// Does not compare the tapped flavour with the order; it relies on the order sequence having
// enabled only the matching button. The button's object name is stored as the flavour, or an empty
// string when no object is passed.
void LevelSelection::flavourButtonClickEvent(SceneObject* myObject) {
  Engine& e = engine();
  RateGame::Instance(e).IncreaseCustomEvents();
  OrderState& order = e.state().get<OrderState>();
  order.chosenCustomer = number;
  order.flavourSelected = myObject ? myObject->name() : std::string();
  playSound(e, names::kCheerSound);
  SceneObject* who = customer();
  if (who) tween::moveX(*who, kStepAsideX, kStepAsideSeconds);
  screenFading();
  // Only child 0 is hidden; the customer stays active so that the step aside can be seen.
  if (who && who->child(0)) who->child(0)->setActive(false);
  if (iceCreamSelectionPopup) iceCreamSelectionPopup->setActive(false);
  if (paymentPopup) paymentPopup->setActive(true);
}

void LevelSelection::settingsButtonClickEvent() {
  Engine& e = engine();
  if (SceneObject* shine = e.find(names::kShine))
    if (auto* particles = shine->getComponent<ParticleSystem>()) particles->play();
  playSound(e, names::kClickSound);
  // The flag flips as soon as the tap arrives, not when the slide ends, so a tap during a slide
  // reverses it.
  if (openMenu) {
    openMenu = false;
    for (auto& b : menuButton)
      if (b) tween::localMoveX(*b, kMenuClosedX, kMenuSlideSeconds);
    return;
  }
  openMenu = true;
  // The fan is measured from the closed stack, not from where the buttons
  // stand: quick taps during a slide would otherwise walk them off the screen.
  int spread = 0;
  // Targets are -266, -166, -66 and so on, 100 apart. An empty entry still advances the spread, so
  // the other buttons keep their places.
  for (auto& b : menuButton) {
    e.log().log("Diff:" + std::to_string(spread));
    if (b) tween::localMoveX(*b, kMenuClosedX + static_cast<float>(spread), kMenuSlideSeconds);
    spread += kMenuSpread;
  }
}

void LevelSelection::musicButtonClickEvent() {
  Engine& e = engine();
  playSound(e, names::kClickSound);
  // The child's own switch, for the run; the grown-ups' corner's music choice
  // is above it: while that is off the button stays off and the music silent.
  if (!play::isOn(e, play::kMusicKey)) return;
  // If the sound object is missing, the flag and the button's sprite still change.
  AudioSource* music = soundObject(e, "BGSound");
  if (turnOffMusic) {
    turnOffMusic = false;
    if (btnMusic) btnMusic->sprite = musicOff;
    if (music) music->stop();
  } else {
    turnOffMusic = true;
    if (btnMusic) btnMusic->sprite = musicOn;
    if (music) music->play();
  }
  // Stored on the kept controller so that the next start of this screen shows the same choice.
  if (BgSoundController* kept = keptInstance<BgSoundController>(e)) kept->musicOn = turnOffMusic;
}

void LevelSelection::homeButtonClickEvent(const std::string&) {
  Engine& e = engine();
  playSound(e, names::kClickSound);
  RateGame::Instance(e).IncreaseCustomEvents();
  loadingHandOver(e, scenes::kMainMenu);
}

// This and the three methods below ignore a null object or one without the component, so a hook
// wired to nothing has no effect.
void LevelSelection::turnAnimationON(SceneObject* obj) {
  if (auto* a = obj ? obj->getComponent<Animator>() : nullptr) a->setEnabled(true);
}
void LevelSelection::turnAnimationOf(SceneObject* obj) {
  if (auto* a = obj ? obj->getComponent<Animator>() : nullptr) a->setEnabled(false);
}
void LevelSelection::turnColliderOn(SceneObject* obj) {
  if (auto* c = obj ? obj->getComponent<Collider>() : nullptr) c->setEnabled(true);
}
void LevelSelection::turnColliderOff(SceneObject* obj) {
  if (auto* c = obj ? obj->getComponent<Collider>() : nullptr) c->setEnabled(false);
}

// The fade is started, not waited for: flavourButtonClickEvent goes straight on to swap the popups
// in the same call.
void LevelSelection::screenFading() { startSequence(fadeOnlySequence(engine())); }

}  // namespace cr
