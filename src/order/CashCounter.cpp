/*
 * Runs the payment step: machineGeneratingCash picks an amount and generateCash lays out draggable
 * notes, each worth 2. takeBanknote accepts a note dropped in the payment area and passes it to
 * afterCollision, which updates the price tag and shows the next button once no notes remain.
 * generatedCash holds the notes still to be paid, and both the tag and the button depend on it.
 */
#include "order/CashCounter.h"

#include <algorithm>

#include "order/OrderNames.h"
#include "order/OrderPulse.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "shell/CashDrag.h"
#include "shell/SceneFlow.h"

namespace cr {

namespace {}  // namespace

void CashCounter::describe(Schema<CashCounter>& s) {
  s.field("randomlyGenerated", &CashCounter::randomlyGenerated, Range::between(0, 1000));
  s.field("left", &CashCounter::left, Range::between(0, 1000));
  s.field("answer", &CashCounter::answer, Range::between(0, 1000));
  s.field("total", &CashCounter::total, Range::between(0, 1000));
  s.field("cashOnTable", &CashCounter::cashOnTable, Range::between(0, 1000));
  s.field("cashPosition", &CashCounter::cashPosition);
  s.field("cashText", &CashCounter::cashText);
  s.field("cashObject", &CashCounter::cashObject);
  s.field("nextButton", &CashCounter::nextButton);
  s.field("paidTick", &CashCounter::paidTick);
  s.field("generatedCash", &CashCounter::generatedCash);
  s.hook("nextButtonClickEvent", &CashCounter::nextButtonClickEvent);
}

void CashCounter::machineGeneratingCash() {
  Engine& e = engine();
  int n = e.random().range(1, 11);
  // Rounds an odd number up to an even one (7 becomes 8, 8 stays), so notes of 2 cover the amount
  // exactly.
  randomlyGenerated = n + n % 2;
  if (cashText) cashText->text = std::to_string(randomlyGenerated);
  left = randomlyGenerated;
  e.log().log(std::to_string(left));
  generateCash();
}

void CashCounter::generateCash() {
  Engine& e = engine();
  if (left <= 0) return;
  e.log().log("Left:" + std::to_string(left));
  // One note is worth 2, so a remainder of 1 cannot be laid out.
  if (left < 2) return;
  if (!cashObject || !cashPosition) {
    e.log().error("CashCounter: cashObject and cashPosition must be set");
    return;
  }
  // With left at 8, answer is 4: four notes are made, total becomes 8, cashOnTable grows by 4 and
  // left drops to 0, so another call makes no more notes.
  answer = left / 2;
  Vec3 spot = cashPosition->position();
  for (int i = 0; i < answer; ++i) {
    SceneObject* note = e.instantiate(*cashObject);
    note->setPosition(spot);
    note->setRotation(0);
    Vec3 p = note->position();
    note->setPosition({p.x, p.y, 0});
    if (auto* sprite = note->getComponent<SpriteRenderer>())
      tween::color(*sprite, OrderPulse::glow, OrderPulse::seconds).ease(Ease::ThereAndBack).loops(-1);
    note->addComponent<CashDrag>();
    generatedCash.emplace_back(note);
  }
  total = 2 * answer;
  cashOnTable += answer;
  left -= 2 * answer;
}

// Returns false and leaves the note unchanged when it has the wrong tag or lies outside the
// payment area. An accepted note loses its drag and collider, so it cannot be paid twice.
bool CashCounter::takeBanknote(CashDrag& drag) {
  SceneObject& note = drag.object();
  if (!note.compareTag(kCashTag) || !insidePaymentArea(note.position())) return false;
  Collider* collider = note.getComponent<Collider>();
  // This removes the component passed in as drag, so drag must not be used from here on; the note
  // was taken from it beforehand.
  note.removeComponent(&drag);
  if (collider) note.removeComponent(collider);
  if (SceneObject* hint = engine().find(names::kIndicator))
    if (auto* sprite = hint->getComponent<SpriteRenderer>()) sprite->color = {1, 1, 1, 0};
  note.setLocalPosition(kTillPosition);
  if (auto* sprite = note.getComponent<SpriteRenderer>()) sprite->sortingLayer = "Default";
  afterCollision(&note);
  return true;
}

void CashCounter::afterCollision(SceneObject* myObject) {
  Engine& e = engine();
  // The paid note must leave the list before the amount due is counted: with 8 to pay, the first
  // of four notes leaves three, and the tag shows 6.
  std::erase_if(generatedCash, [&](const Ref<SceneObject>& r) { return r.get() == myObject; });
  playSound(e, names::kCashRegisterSound);
  // The tag shows what is still to pay; at nothing, a tick says "all paid".
  const int due = 2 * static_cast<int>(generatedCash.size()) + std::max(0, left);
  if (cashText) cashText->text = due > 0 ? std::to_string(due) : std::string();
  // The check for an inactive tick makes it pop once, and ensures its full scale is read before it
  // is shrunk.
  if (due <= 0 && paidTick && !paidTick->activeSelf()) {
    const Vec3 full = paidTick->localScale();
    paidTick->setLocalScale(full * 0.2f);
    paidTick->setActive(true);
    tween::scale(*paidTick, full, kTickPopSeconds).ease(Ease::OutBack);
  }
  // The button waits for the notes alone, not for the amount on the tag.
  if (generatedCash.empty()) {
    playSound(e, names::kThankYouSound);
    if (nextButton) nextButton->setActive(true);
  }
}

// The string argument is not used; NextScene supplies the sequence and startSequence runs it.
void CashCounter::nextButtonClickEvent(const std::string&) {
  playSound(engine(), names::kClickSound);
  startSequence(NextScene(""));
}

Sequence CashCounter::NextScene(const std::string&) { return fadeAndLoadSequence(engine(), scenes::kIceCreamMaking); }

}  // namespace cr
