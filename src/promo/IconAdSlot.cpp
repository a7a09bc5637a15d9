/*
 * Polls the kept catalogue until it holds a ready entry with this slot's id, then turns the slot
 * into a tappable icon. checkLoop starts a oneCheck every second; a hit stores the entry's list
 * position in tempIndex and calls showIcon, which sets showingAd and so ends the loop. A later tap
 * goes through onclick, which finds the entry again by tempIndex, so positions in fetchedAds must
 * not shift once an icon is shown.
 */
#include "promo/IconAdSlot.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "promo/ServerIconAD.h"
#include "platform/core/Persistent.h"

namespace cr {

void IconAdSlot::describe(Schema<IconAdSlot>& s) {
  s.field("indexOfAd", &IconAdSlot::indexOfAd, Range::between(-1, 1000000));
  s.field("showingAd", &IconAdSlot::showingAd);
  s.field("tempIndex", &IconAdSlot::tempIndex, Range::between(-1, 1000000));
  s.hook("onclick", &IconAdSlot::onclick);
}

// Switches the components, not the object: deactivating the object would also drop the sequences
// that do the checking.
void IconAdSlot::setVisible(bool on) {
  if (auto* img = object().getComponent<Image>()) img->setEnabled(on);
  if (auto* btn = object().getComponent<Button>()) btn->setEnabled(on);
}

void IconAdSlot::onEnable() {
  if (showingAd) return;  // the shown icon stays
  setVisible(false);
  startSequence(checkLoop());
}

// The runner drops both sequences when the object is deactivated; the next
// activation starts over from onEnable.
Sequence IconAdSlot::checkLoop() {
  do {
    // The check runs beside the loop. Its half-second delay is shorter than the interval, so
    // checks do not overlap: they start at 0, 1 and 2 s and look at 0.5, 1.5 and 2.5 s.
    startSequence(oneCheck());
    co_await waitSeconds(kCheckInterval);
  } while (!showingAd);
}

Sequence IconAdSlot::oneCheck() {
  ++checks_;
  co_await waitSeconds(kFirstCheckDelay);
  ServerIconAD* catalogue = keptInstance<ServerIconAD>(engine());
  if (!catalogue || !catalogue->adsFetched || catalogue->fetchedAds.empty()) co_return;
  const auto& ads = catalogue->fetchedAds;
  for (size_t i = 0; i < ads.size(); ++i) {
    const IconAd& ad = *ads[i];
    // The scan goes on after a hit, so with matching entries at positions 2 and 5 the slot ends up
    // on 5.
    if (ad.id == indexOfAd && ad.active && ad.ready) {
      tempIndex = static_cast<int>(i);
      showIcon();
    }
  }
}

void IconAdSlot::showIcon() {
  ServerIconAD* catalogue = keptInstance<ServerIconAD>(engine());
  // tempIndex is also a content field and may be -1, so the range is tested before it is used as a
  // position.
  if (!catalogue || tempIndex < 0 || static_cast<size_t>(tempIndex) >= catalogue->fetchedAds.size()) return;
  const IconAd& ad = *catalogue->fetchedAds[static_cast<size_t>(tempIndex)];
  if (!ad.ready) return;
  showingAd = true;
  if (auto* img = object().getComponent<Image>()) img->sprite = ad.spriteRunTime;
  if (auto* btn = object().getComponent<Button>(); btn && !listenerAdded_) {
    // One listener however many entries share the id; it acts on the latest tempIndex.
    listenerAdded_ = true;
    // The listener holds a Ref, not a bare pointer, so a click that comes after the slot is gone
    // does nothing.
    btn->onClick.addListener([self = Ref<IconAdSlot>(this)] {
      if (IconAdSlot* s = self.get()) s->onclick();
    });
  }
  setVisible(true);
  if (SceneObject* badge = object().child(0)) badge->setActive(true);
  // The icon is an ad for another app, and says so.
  if (SceneObject* mark = object().findChild(kAdMark)) mark->setActive(true);
}

void IconAdSlot::onclick() {
  if (!showingAd) return;
  ServerIconAD* catalogue = keptInstance<ServerIconAD>(engine());
  if (!catalogue || tempIndex < 0 || static_cast<size_t>(tempIndex) >= catalogue->fetchedAds.size()) return;
  catalogue->fetchedAds[static_cast<size_t>(tempIndex)]->CallIcon(engine());
}

}  // namespace cr
