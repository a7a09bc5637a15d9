/*
 * Holds one question at a time, from ask() to finish(). ask() draws the factors, keeps the
 * caller's callback and opens the popup; Ok, Close and cancel all end in finish(), which closes
 * it, sets the rest time and reports the result. Outside a question asking_ makes the pad's hooks
 * do nothing. When ask() returns false, the callback is neither kept nor called.
 */
#include "menus/GrownUpCheck.h"

#include <algorithm>

#include "menus/MainMenu.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Persistent.h"
#include "platform/ui/Text.h"

namespace cr {

void GrownUpCheck::describe(Schema<GrownUpCheck>& s) {
  s.field("popup", &GrownUpCheck::popup);
  s.field("question", &GrownUpCheck::question);
  s.field("entry", &GrownUpCheck::entry);
  s.field("click", &GrownUpCheck::click);
  s.field("minFactor", &GrownUpCheck::minFactor, Range::between(2, 9));  // two digits answer any product
  s.field("maxFactor", &GrownUpCheck::maxFactor, Range::between(2, 9));
  s.field("restSeconds", &GrownUpCheck::restSeconds, Range::nonNegative(3600));
  s.field("maxRestSeconds", &GrownUpCheck::maxRestSeconds, Range::nonNegative(3600));
  s.hook("Digit", &GrownUpCheck::Digit);
  s.hook("Ok", &GrownUpCheck::Ok);
  s.hook("Close", &GrownUpCheck::Close);
}

std::string GrownUpCheck::numberKey(int n) { return "number." + std::to_string(n); }

void GrownUpCheck::awake() {
  // A later copy stops here, so it neither replaces the registered gate nor touches its popup.
  if (!keepFirstInstance(*this)) return;
  engine().setUrlGate(this);
  menu::setActive(popup.get(), false);
}

void GrownUpCheck::onDestroy() {
  // Only the kept instance clears the gate; a surplus copy being destroyed must leave it in place.
  // A pending callback is dropped without being called.
  if (keptInstance<GrownUpCheck>(engine()) != this) return;
  engine().setUrlGate(nullptr);
  decided_ = nullptr;
}

bool GrownUpCheck::ask(const std::string& url, std::function<void(bool)> decided) {
  if (asking_) return false;
  if (engine().time().unscaledTime < restUntil_) {
    engine().log().log("Grown-up check resting: " + url + " is not opened");
    return false;
  }
  // Two digits always: both factors from the range, product 10 or more.
  const int lo = std::max(2, std::min(minFactor, maxFactor)), hi = std::min(9, std::max(minFactor, maxFactor));
  do {
    left_ = engine().random().range(lo, hi + 1);
    right_ = engine().random().range(lo, hi + 1);
  } while (left_ * right_ < 10);
  asking_ = true;
  url_ = url;
  decided_ = std::move(decided);
  typed_.clear();
  if (Text* q = question.get()) {
    // A key already set on the text wins over this default.
    if (q->key.empty()) q->key = "grownup.question";
    q->setArgs({{"left", numberKey(left_)}, {"right", numberKey(right_)}});
  }
  showEntry();
  menu::setActive(popup.get(), true);
  playClick();
  return true;
}

void GrownUpCheck::Digit(int digit) {
  if (!asking_ || digit < 0 || digit > 9) return;
  if (typed_.size() < 2) typed_ += static_cast<char>('0' + digit);  // a third digit is ignored
  showEntry();
}

void GrownUpCheck::Ok() {
  if (!asking_) return;
  // Compared as text, so 7 times 8 passes only with "56"; an empty or half-typed entry fails.
  finish(typed_ == std::to_string(left_ * right_));
}

void GrownUpCheck::Close() { finish(false); }

void GrownUpCheck::playClick() {
  if (AudioSource* c = click.get()) c->play();
}

// Pads the entry to two places: nothing typed shows "_ _", a single 5 shows "5 _".
void GrownUpCheck::showEntry() {
  if (Text* t = entry.get()) {
    std::string shown = typed_;
    while (shown.size() < 2) shown += '_';
    t->text = std::string(1, shown[0]) + " " + shown[1];
  }
}

void GrownUpCheck::finish(bool passed) {
  if (!asking_) return;
  asking_ = false;
  menu::setActive(popup.get(), false);
  playClick();
  if (passed) {
    failures_ = 0;
    restUntil_ = -1;
  } else {
    // Each failed attempt in a row waits longer before the next one is asked.
    const double rest = std::min<double>(maxRestSeconds, restSeconds * static_cast<double>(1 << std::min(failures_, 20)));
    // Counted after the rest is worked out, so the first failure waits restSeconds itself. With
    // the defaults the waits run 2, 4, 8, 16, 32 and then 60 s. Capping the shift at 20 keeps it
    // within an int however many failures follow.
    ++failures_;
    restUntil_ = engine().time().unscaledTime + rest;
  }
  // The callback is moved out and the member cleared before the call, so a callback that asks
  // again at once can store a new one without it being wiped here.
  std::function<void(bool)> decided = std::move(decided_);
  decided_ = nullptr;
  if (decided) decided(passed);
}

}  // namespace cr
