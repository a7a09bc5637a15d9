#include "eating/Eating.h"

#include "ads/MobAdsNetwork.h"
#include "eating/CustomerFace.h"
#include "eating/EatingNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Persistent.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "shell/GameManager.h"
#include "shell/PlaySettings.h"
#include "shell/SceneFlow.h"
#include "order/OrderState.h"

namespace cr {

void Eating::describe(Schema<Eating>& s) {
  s.field("bg", &Eating::bg);
  s.field("eatingIndication", &Eating::eatingIndication);
  s.field("home", &Eating::home);
  s.field("levelSelection", &Eating::levelSelection);
  s.field("biteSprite", &Eating::biteSprite);
  s.field("bite", &Eating::bite);
  s.field("location", &Eating::location, Range::coordinate());
  s.field("iceCreamCup", &Eating::iceCreamCup);
  s.field("characters", &Eating::characters);
  s.field("showAd", &Eating::showAd);
  s.field("game", &Eating::game);
  s.field("iceCream", &Eating::iceCream);
  s.field("bitesToFinish", &Eating::bitesToFinish, Range::between(1, 1000));
  s.field("cheer", &Eating::cheer);
  s.field("eatenWithIt", &Eating::eatenWithIt);
  s.field("afterCheer", &Eating::afterCheer);
  s.hook("sceneStart", &Eating::sceneStart);
  s.hook("HomeBtn", &Eating::HomeBtn);
  s.hook("SelectionBtn", &Eating::SelectionBtn);
}

void Eating::start() {
  if (MobAdsNetwork* ads = keptInstance<MobAdsNetwork>(engine())) ads->ShowBanner();
  sceneStart();
}

SceneObject* Eating::servedCustomer() const {
  const int i = engine().state().get<OrderState>().chosenCustomer;
  if (i < 0 || static_cast<size_t>(i) >= characters.size()) return nullptr;
  return characters[static_cast<size_t>(i)].get();
}

// A part counts while it can still be seen: active, renderer enabled, alpha above 0.02 and x scale
// above 0.01. Every object returned has a SpriteRenderer, which onIceCream() relies on.
std::vector<SceneObject*> Eating::iceCreamLeft() const {
  std::vector<SceneObject*> out;
  for (const auto& part : iceCream) {
    SceneObject* o = part.get();
    if (!o || !o->activeInHierarchy()) continue;
    auto* r = o->getComponent<SpriteRenderer>();
    if (r && r->enabled() && r->color.a > 0.02f && o->lossyScale().x > 0.01f) out.push_back(o);
  }
  return out;
}

// Without a target, an empty tween of the same duration takes its place, so the chain keeps its
// timing and still reaches arrived().
Tween Eating::link(SceneObject* target, float duration, float delay, const std::function<Tween(SceneObject&)>& make) {
  Tween t = target ? make(*target) : tween::value(object(), 0, 1, duration, [](float) {});
  t.ease(Ease::Linear).delay(delay);
  return t;
}

// The callback checks that this component still exists and that its chain is the current one:
// after a second sceneStart() chain_ is 2, and a completion carrying 1 does nothing.
void Eating::then(Tween& t, unsigned chain, void (Eating::*next)(unsigned)) {
  t.onComplete([self = Ref<Eating>(this), chain, next] {
    Eating* e = self.get();
    if (e && e->chain_ == chain) (e->*next)(chain);
  });
}

void Eating::sceneStart() {
  step_.kill();
  const unsigned chain = ++chain_;
  SceneObject* customer = servedCustomer();
  if (!customer)
    engine().log().error("Eating: no customer figure for index " +
                         std::to_string(engine().state().get<OrderState>().chosenCustomer));
  step_ = link(customer, kCustomerSeconds, 0, [](SceneObject& o) { return tween::moveX(o, kCustomerX, kCustomerSeconds); });
  then(step_, chain, &Eating::hintDown);
}

void Eating::hintDown(unsigned chain) {
  step_ = link(eatingIndication.get(), kHintDownSeconds, 0,
               [](SceneObject& o) { return tween::moveY(o, kHintDownY, kHintDownSeconds); });
  then(step_, chain, &Eating::hintUp);
}

void Eating::hintUp(unsigned chain) {
  step_ = link(eatingIndication.get(), kHintUpSeconds, kHintUpDelay,
               [](SceneObject& o) { return tween::moveY(o, kHintUpY, kHintUpSeconds); });
  then(step_, chain, &Eating::arrived);
}

void Eating::arrived(unsigned) { bite = true; }

void Eating::update() {
  // A tap on a popup's shade over the customer is the popup's, not a bite.
  if (bite && engine().input().pointerWentDown() && !engine().input().pressOnUiPanel()) takeBite();
}

// An empty list and an eaten one differ: with no parts named every press bites, with all named
// parts gone none does. The test is against each sprite's bounding box, not its drawn shape.
bool Eating::onIceCream(Vec2 world) const {
  if (iceCream.empty()) return true;  // the scene names no ice cream: a press anywhere bites
  for (SceneObject* part : iceCreamLeft())
    if (part->getComponent<SpriteRenderer>()->worldBounds().contains(world)) return true;
  return false;
}

void Eating::takeBite() {
  if (eatenUp()) return;  // all gone: nothing more to bite
  Camera* cam = engine().mainCamera();
  if (!cam) return;  // no camera, no world point to bite at
  const Vec2 p = engine().input().pointerPosition();
  const Vec3 w = cam->screenToWorld({p.x, p.y, 0});
  if (!onIceCream({w.x, w.y})) return;
  location = {w.x, w.y, 0};
  bitten_.push_back({w.x, w.y});
  ++bites_;
  if (SceneObject* t = biteSprite.get()) {
    SceneObject* copy = engine().instantiate(*t);
    copy->setPosition(location);
    copy->setRotation(0);
    if (auto* mask = copy->getComponent<SpriteMask>()) sprinklesGoWith(mask->worldBounds());
  }
  if (SceneObject* s = engine().find(names::kBiteSound))
    if (auto* src = s->getComponent<AudioSource>()) src->play();
  if (home) home->setActive(true);
  if (levelSelection) levelSelection->setActive(true);
  if (SceneObject* customer = servedCustomer())
    if (auto* face = customer->getComponent<CustomerFace>()) face->bite();
  if (eatenUp()) eatUp();
}

void Eating::sprinklesGoWith(Rect bitten) {
  // A sprinkle in the bite, or over it in the same column, has lost what it
  // rested on: it goes with the bite (fades, then is removed, so nothing stays
  // held up by it either). The sprinkles are the cup's children with a body.
  SceneObject* cup = iceCreamCup.get();
  if (!cup) return;
  std::vector<SceneObject*> gone;
  std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
    for (auto& c : o.children()) {
      if (c->getComponent<Rigidbody2D>() && c->activeInHierarchy()) {
        auto* r = c->getComponent<SpriteRenderer>();
        const Rect s = r ? r->worldBounds() : Rect{c->position().x, c->position().y, 0, 0};
        const float cx = s.x + s.w / 2, cy = s.y + s.h / 2;
        if (cx >= bitten.x - s.w / 2 && cx <= bitten.x + bitten.w + s.w / 2 && cy >= bitten.y) gone.push_back(c.get());
      }
      walk(*c);
    }
  };
  walk(*cup);
  for (SceneObject* s : gone) {
    Ref<SceneObject> ref(s);
    if (auto* body = s->getComponent<Rigidbody2D>()) body->setEnabled(false);
    if (auto* r = s->getComponent<SpriteRenderer>()) {
      engine().tweens().killTarget(r);
      tween::color(*r, {r->color.r, r->color.g, r->color.b, 0}, kSprinkleGoSeconds).onComplete([ref] {
        if (ref) ref->engine().destroy(ref.get());
      });
    } else {
      engine().destroy(s);
    }
  }
}

void Eating::eatUp() {
  // The rest of the ice cream goes: the listed pieces, the sprinkles and
  // whatever else the cup shows through the bites (drawn outside masks), and
  // what the scene says goes with it.
  auto fade = [](SceneObject& o) {
    if (auto* r = o.getComponent<SpriteRenderer>()) {
      o.engine().tweens().killTarget(r);
      tween::color(*r, {r->color.r, r->color.g, r->color.b, 0}, kEatenFadeSeconds);
    }
  };
  for (SceneObject* part : iceCreamLeft()) fade(*part);
  if (SceneObject* cup = iceCreamCup.get()) {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
      for (auto& c : o.children()) {
        auto* r = c->getComponent<SpriteRenderer>();
        if (r && r->maskInteraction == MaskInteraction::VisibleOutsideMask) fade(*c);
        walk(*c);
      }
    };
    walk(*cup);
  }
  for (auto& o : eatenWithIt)
    if (o) fade(*o);
  ++engine().state().get<GameManager>().iceCreamsFinished;
  startSequence(cheerAfterLastBite());
}

Sequence Eating::cheerAfterLastBite() {
  co_await waitSeconds(kCheerDelay);
  if (SceneObject* customer = servedCustomer())
    if (auto* face = customer->getComponent<CustomerFace>()) face->cheerUp();
  if (SceneObject* s = engine().find(names::kCheerSound))
    if (auto* src = s->getComponent<AudioSource>()) src->play();
  if (cheer)
    if (auto* p = cheer->getComponent<ParticleSystem>()) p->play();
  // The way on: the leave buttons bounce once.
  for (SceneObject* b : {home.get(), levelSelection.get()}) {
    if (!b) continue;
    const Vec3 s = b->localScale();
    Ref<SceneObject> ref(b);
    tween::scale(*b, s * kBounceScale, kBounceSeconds / 2).onComplete([ref, s] {
      if (ref) tween::scale(*ref, s, kBounceSeconds / 2);
    });
  }
  // The happy ending has its moment before anything asks the grown-ups. When
  // the play-time reminder is due, the visit ends here on the calm break
  // picture instead (no rate prompt).
  co_await waitSeconds(kAfterCheerDelay);
  if (play::breakDue(engine())) {
    // The customer waves goodbye on the way out, then the break.
    if (SceneObject* customer = servedCustomer()) tween::moveX(*customer, kGoodbyeX, kGoodbyeSeconds);
    co_await waitSeconds(kGoodbyeSeconds);
    if (play::showBreak(engine())) co_return;
  }
  afterCheer.invoke();
}

void Eating::HomeBtn() {
  engine().state().get<GameManager>().leavingVisit = true;
  loadingHandOver(engine(), scenes::kMainMenu);
}

void Eating::SelectionBtn() {
  engine().state().get<GameManager>().leavingVisit = true;
  loadingHandOver(engine(), scenes::kLevelSelection);
}

}  // namespace cr
