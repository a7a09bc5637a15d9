/*
 * Builds the grown-ups' panel from a resource on first need, keeps one instance in the engine and
 * works it by switching objects active or inactive. A lock makes the corner first and then asks
 * the grown-up check; a pass leads to Show, which redraws the rows from the preference store
 * before the panel appears. Toggles and choices write their key at once and redraw from the store,
 * so the store is the one place a row's state lives. The break picture stands apart from the
 * panel: showing it closes the panel, and leaving it goes through the check.
 */
#include "menus/GrownUpsCorner.h"

#include "ads/FallbackAdsManager.h"
#include "ads/MobAdsNetwork.h"
#include "menus/MainMenu.h"
#include "menus/MenusNames.h"
#include "platform/content/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/Persistent.h"
#include "platform/core/PlatformTraits.h"
#include "platform/net/UrlOpener.h"
#include "platform/prefs/PreferenceStore.h"
#include "shell/CameraPropertiesCheck.h"
#include "shell/PlaySettings.h"
#include "shell/SceneFlow.h"

namespace cr {

void GrownUpsCorner::describe(Schema<GrownUpsCorner>& s) {
  s.field("panel", &GrownUpsCorner::panel);
  s.field("rows", &GrownUpsCorner::rows);
  s.field("rowTop", &GrownUpsCorner::rowTop, Range::coordinate());
  s.field("rowSpacing", &GrownUpsCorner::rowSpacing, Range::between(0, 2000));
  s.field("adsNote", &GrownUpsCorner::adsNote);
  s.field("forgetQuestion", &GrownUpsCorner::forgetQuestion);
  s.field("homeScreenRow", &GrownUpsCorner::homeScreenRow);
  s.field("homeScreenHowTo", &GrownUpsCorner::homeScreenHowTo);
  s.field("storageNote", &GrownUpsCorner::storageNote);
  s.field("breakPicture", &GrownUpsCorner::breakPicture);
  s.field("click", &GrownUpsCorner::click);
  s.field("privacyPolicyURL", &GrownUpsCorner::privacyPolicyURL);
  s.hook("Close", &GrownUpsCorner::Close);
  s.hook("ShowAdsNote", &GrownUpsCorner::ShowAdsNote);
  s.hook("HideAdsNote", &GrownUpsCorner::HideAdsNote);
  s.hook("AskForget", &GrownUpsCorner::AskForget);
  s.hook("ForgetNo", &GrownUpsCorner::ForgetNo);
  s.hook("ForgetYes", &GrownUpsCorner::ForgetYes);
  s.hook("OpenPrivacyPolicy", &GrownUpsCorner::OpenPrivacyPolicy);
  s.hook("ShowHomeScreenHowTo", &GrownUpsCorner::ShowHomeScreenHowTo);
  s.hook("HideHomeScreenHowTo", &GrownUpsCorner::HideHomeScreenHowTo);
  s.hook("EndBreak", &GrownUpsCorner::EndBreak);
}

// The result of instantiate is not used, because awake is what registers the corner; the lookup at
// the end finds it. A missing resource and a ContentError both end in nullptr, and the next call
// tries again.
GrownUpsCorner* GrownUpsCorner::Make(Engine& e) {
  if (GrownUpsCorner* kept = keptInstance<GrownUpsCorner>(e)) return kept;
  try {
    // Its component is kept in the engine's state as it wakes, with its object, for the run.
    if (SceneObject* t = e.resource(kResource)) e.instantiate(*t);
  } catch (const ContentError& err) {
    e.log().error(err.what());
  }
  return keptInstance<GrownUpsCorner>(e);
}

void GrownUpsCorner::ShowBreakIn(Engine& e) {
  if (GrownUpsCorner* c = Make(e)) c->ShowBreak();
}

void GrownUpsCorner::awake() {
  // A second copy stops here, before it changes its objects or moves its rows.
  if (!keepFirstInstance(*this)) return;
  // Popups start hidden whatever state the content gives them. storageNote is not in the list
  // because Show decides it at each opening.
  for (SceneObject* o : {panel.get(), adsNote.get(), forgetQuestion.get(), homeScreenHowTo.get(), breakPicture.get()})
    if (o) o->setActive(false);
  // Adding to the home screen is a web page's (an installed program is there already).
  if (homeScreenRow) homeScreenRow->setActive(platformTraits().webPage);
  // Must follow the choice about homeScreenRow: layOut skips inactive rows, so the other order
  // would leave a gap or a row without a place.
  layOut();
}

void GrownUpsCorner::onDestroy() { releaseInstance(*this); }

// Only y is changed. With rowTop 600 and rowSpacing 180, three active rows land at 600, 420 and
// 240; if the second is inactive, the third moves up to 420. It runs from awake alone, so a row
// switched on later is not placed again.
void GrownUpsCorner::layOut() {
  if (!rows) return;
  float y = rowTop;
  for (auto& row : rows->children()) {
    if (!row->activeSelf()) continue;
    Vec3 p = row->localPosition();
    row->setLocalPosition({p.x, y, p.z});
    y -= rowSpacing;
  }
}

void GrownUpsCorner::playClick() {
  if (AudioSource* c = click.get()) c->play();
}

bool GrownUpsCorner::open() const { return panel && panel->activeSelf(); }
bool GrownUpsCorner::resting() const { return breakPicture && breakPicture->activeSelf(); }

// Walks the panel's whole tree with its own stack, at any depth and without asking whether an
// object is active, so it works while the panel is still hidden. The visiting order does not
// matter, since each show reads just the store.
void GrownUpsCorner::refresh() {
  if (!panel) return;
  std::vector<SceneObject*> todo{panel.get()};
  while (!todo.empty()) {
    SceneObject* o = todo.back();
    todo.pop_back();
    if (auto* t = o->getComponent<CornerToggle>()) t->show();
    if (auto* c = o->getComponent<CornerChoice>()) c->show();
    for (auto& child : o->children()) todo.push_back(child.get());
  }
}

void GrownUpsCorner::Show() {
  refresh();
  // A store in memory (a browser without storage, a data folder that cannot be written)
  // keeps nothing past this run: the grown-ups are told.
  if (storageNote) storageNote->setActive(!engine().prefs().isPersistent());
  if (panel) panel->setActive(true);
  playClick();
  engine().log().log("Grown-ups' corner open");
}

// Leaves breakPicture alone, so the done button cannot end a rest. ForgetYes and ShowBreak come
// through here too and get the click sound with it.
void GrownUpsCorner::Close() {
  for (SceneObject* o : {panel.get(), adsNote.get(), forgetQuestion.get(), homeScreenHowTo.get()})
    if (o) o->setActive(false);
  playClick();
}

void GrownUpsCorner::ShowAdsNote() {
  if (adsNote) adsNote->setActive(true);
  playClick();
}
void GrownUpsCorner::HideAdsNote() {
  if (adsNote) adsNote->setActive(false);
  playClick();
}
void GrownUpsCorner::AskForget() {
  if (forgetQuestion) forgetQuestion->setActive(true);
  playClick();
}
void GrownUpsCorner::ForgetNo() {
  if (forgetQuestion) forgetQuestion->setActive(false);
  playClick();
}

// The wipe also takes the key that MainMenu::start tests, which is why the privacy popup comes
// back after the reload.
void GrownUpsCorner::ForgetYes() {
  Engine& e = engine();
  prefs::PreferenceStore& p = e.prefs();
  // Only how the screen fits is kept: it describes the device, not the child.
  const bool fitted = p.hasKey(CameraPropertiesCheck::kPrefKey);
  const float fit = p.getFloat(CameraPropertiesCheck::kPrefKey, 0);
  p.deleteAll();
  // Written back only if it was there before the wipe; otherwise the default 0 read above would
  // become a stored value.
  if (fitted) p.setFloat(CameraPropertiesCheck::kPrefKey, fit);
  e.log().log("Grown-ups' corner: progress forgotten");
  Close();
  // Comes after the wipe, as it comes after the write in Toggle, so the running sound follows what
  // the store now holds.
  play::applySound(e);
  play::restartPlayClock(e);
  // Back to the start, as a first run would begin (the grown-ups' notice first).
  e.loadScene(scenes::kMainMenu);
}

void GrownUpsCorner::OpenPrivacyPolicy() {
  playClick();
  engine().openUrl(privacyPolicyURL);
  if (!net::isOpenableUrl(privacyPolicyURL))
    engine().log().warning("GrownUpsCorner: privacy page address refused: '" + privacyPolicyURL + "'");
}

void GrownUpsCorner::ShowHomeScreenHowTo() {
  if (homeScreenHowTo) homeScreenHowTo->setActive(true);
  playClick();
}
void GrownUpsCorner::HideHomeScreenHowTo() {
  if (homeScreenHowTo) homeScreenHowTo->setActive(false);
  playClick();
}

// Closes the panel and its notes first, so the rest is not shown together with an open corner.
void GrownUpsCorner::ShowBreak() {
  Close();
  if (breakPicture) breakPicture->setActive(true);
  // No ad on the rest.
  if (MobAdsNetwork* ads = keptInstance<MobAdsNetwork>(engine())) ads->HideBanner();
  if (FallbackAdsManager* f = keptInstance<FallbackAdsManager>(engine())) f->HideBanner();
  playSound(engine(), names::kBreakTimeSound, MissingSound::Quiet);
  engine().log().log("Time for a break");
}

void GrownUpsCorner::EndBreak() {
  // The picture stays up until the check is passed. The answer comes later, so the callback holds
  // a Ref and tests it in case the corner has gone. Restarting the clock inside it means the next
  // stretch of play is counted from the end of the rest, not its start.
  engine().askGrownUp("the break", [self = Ref<GrownUpsCorner>(this)] {
    if (!self) return;
    if (self->breakPicture) self->breakPicture->setActive(false);
    play::restartPlayClock(self->engine());
    if (MobAdsNetwork* ads = keptInstance<MobAdsNetwork>(self->engine())) ads->ShowBanner();
  });
}

// --- rows ------------------------------------------------------------------------

void CornerToggle::describe(Schema<CornerToggle>& s) {
  s.field("key", &CornerToggle::key);
  s.field("on", &CornerToggle::on);
  s.field("off", &CornerToggle::off);
  s.hook("Toggle", &CornerToggle::Toggle);
}

void CornerToggle::show() {
  const bool now = play::isOn(engine(), key.c_str());
  if (on) on->setActive(now);
  if (off) off->setActive(!now);
}

void CornerToggle::Toggle() {
  Engine& e = engine();
  // Flips the stored value rather than what the pictures show, so a stale picture cannot turn the
  // click the wrong way.
  play::setOn(e, key.c_str(), !play::isOn(e, key.c_str()));
  play::applySound(e);
  show();
  if (GrownUpsCorner* c = keptInstance<GrownUpsCorner>(engine()); c && c->click) c->click->play();
}

void CornerChoice::describe(Schema<CornerChoice>& s) {
  s.field("key", &CornerChoice::key);
  s.field("value", &CornerChoice::value, Range::between(0, 1000));
  s.field("selected", &CornerChoice::selected);
  s.hook("Choose", &CornerChoice::Choose);
}

void CornerChoice::show() {
  // A key that was never stored reads as 0, so the option whose value is 0 is marked until another
  // is chosen.
  if (selected) selected->setActive(engine().prefs().getInt(key, 0) == value);
}

void CornerChoice::Choose() {
  Engine& e = engine();
  // The reminder's minutes go through PlaySettings instead of a bare write; other keys are plain
  // integers.
  if (key == play::kReminderKey) play::setReminderMinutes(e, value);
  else e.prefs().setInt(key, value);
  if (GrownUpsCorner* c = keptInstance<GrownUpsCorner>(e)) {
    // The whole corner is refreshed because the option chosen before must lose its mark, and an
    // option holds no link to its neighbours.
    c->refresh();
    if (c->click) c->click->play();
  }
}

void GrownUpsCornerLock::describe(Schema<GrownUpsCornerLock>& s) { s.hook("Open", &GrownUpsCornerLock::Open); }

void GrownUpsCornerLock::Open() {
  // With no corner to open, the grown-up is not asked at all. On a pass the corner is looked up
  // again rather than held by pointer across the wait.
  Engine& e = engine();
  // Made now, so its pictures are ready when the check is passed.
  if (!GrownUpsCorner::Make(e)) return;
  e.askGrownUp(GrownUpsCorner::kCheckSubject, [&e] {
    if (GrownUpsCorner* c = keptInstance<GrownUpsCorner>(e)) c->Show();
  });
}

}  // namespace cr
