/*
 * Decides when the rating popup is due, shows it and handles its answer. One kept instance counts
 * sessions and play time through SaveValues, and IsDue weighs those counters against the settings.
 * A request also owes the scene a customer: bringCustomer pays that debt once, at once when
 * nothing is shown. The popup is marked as seen when it is displayed, and RateBehindCheck takes
 * the mark back if the grown-up check is not passed. Closing runs on timed sequences, which then
 * call the requester's callback.
 */
#include "menus/RateGame.h"

#include <algorithm>
#include <cctype>

#include "menus/RateGameSettings.h"
#include "menus/SaveValues.h"
#include "order/LevelSelection.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/content/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/Persistent.h"
#include "platform/net/UrlOpener.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace cr {

namespace {

// An application id: two or more dot-separated segments of letters, digits and
// underscores, each starting with a letter. Anything else never reaches the
// store link, so a bad setting cannot add to the address.
bool isPackageName(const std::string& id) {
  if (id.empty() || id.size() > 255) return false;
  int segments = 0;
  size_t i = 0;
  // The bound includes size() so that a trailing dot is caught: for "com." the last pass starts at
  // 4, finds an empty segment and refuses. "com.game" counts "com", then "game" from 4 to 8, and
  // leaves with i at 9 and two segments.
  while (i <= id.size()) {
    size_t end = id.find('.', i);
    if (end == std::string::npos) end = id.size();
    if (end == i || !std::isalpha(static_cast<unsigned char>(id[i]))) return false;
    for (size_t k = i; k < end; ++k) {
      // The character functions are undefined for negative values, which a plain char can hold,
      // hence the cast.
      unsigned char ch = static_cast<unsigned char>(id[k]);
      if (!std::isalnum(ch) && ch != '_') return false;
    }
    ++segments;
    i = end + 1;
  }
  return segments >= 2;
}

// The wait can outlast the object, so both sequences take a Ref and test it after resuming.
Sequence invokeClosedAfter(Ref<RateGame> game, float seconds) {
  co_await waitSeconds(seconds);
  if (game) game->RatePopupWasClosed();
}

Sequence destroyAfter(Engine& e, Ref<SceneObject> target, float seconds) {
  co_await waitSeconds(seconds);
  if (target) e.destroy(target.get());
}

}  // namespace

void RateGame::describe(Schema<RateGame>& s) {
  s.field("rateGameSettings", &RateGame::rateGameSettings);
  s.hook("IncreaseCustomEvents", &RateGame::IncreaseCustomEvents);
  s.hook("NeverShowPopup", &RateGame::NeverShowPopup);
  s.hook("OpenUrl", &RateGame::OpenUrl);
  s.hook("RatePopupWasClosed", &RateGame::RatePopupWasClosed);
}

// Relies on awake having run by the time addComponent returns; that is what makes the second
// lookup valid to dereference.
RateGame& RateGame::Instance(Engine& e) {
  if (RateGame* kept = keptInstance<RateGame>(e)) return *kept;
  SceneObject* o = e.createObject(kObjectName);
  o->addComponent<RateGame>();  // awake keeps it in the engine's state and counts the session
  return *keptInstance<RateGame>(e);
}

void RateGame::awake() {
  if (!keepFirstInstance(*this)) return;  // a copy brought by a later scene
  Engine& e = engine();
  // Placed after the guard, so a scene that brings another copy does not count as a new session.
  SaveValues::IncreaseNumberOfSessions(e);
  SaveValues::SetOpenTime(e, false);
  Ref<RateGame> self(this);
  // This run's seconds reach the store at quit. The listener can outlive the component, so it
  // tests a Ref.
  e.addQuitListener([self, &e] {
    if (self) SaveValues::AddTimeFromStart(e, static_cast<float>(e.time().time));
  });
}

void RateGame::onDestroy() { releaseInstance(*this); }

// Loads the settings on first use. A ContentError stops further tries, while an absent asset is
// looked for again on each call; either way the warning is logged whenever there is nothing to
// return.
cr::RateGameSettings* RateGame::RateGameSettings() {
  if (!rateGameSettings && !settingsLoadFailed_) {
    try {
      if (SceneObject* asset = engine().resource(kSettingsAsset))
        rateGameSettings = asset->getComponent<cr::RateGameSettings>();
    } catch (const ContentError& err) {
      // Bad content is reported once; the prompt then behaves as not set up.
      settingsLoadFailed_ = true;
      engine().log().error(err.what());
    }
  }
  if (!rateGameSettings) engine().log().warning(kNotSetUp);
  return rateGameSettings.get();
}

void RateGame::ShowRatePopup(std::function<void()> popupClosed) {
  customerOwed_ = true;
  // Without settings there is nothing to show: the visit goes on.
  if (!RateGameSettings()) return bringCustomer();
  PopupClosed = std::move(popupClosed);
  if (IsDue()) display();
  else bringCustomer();
}

void RateGame::ForceShowRatePopup(std::function<void()> popupClosed) {
  customerOwed_ = true;
  if (!RateGameSettings()) return bringCustomer();
  PopupClosed = std::move(popupClosed);
  display();
}

void RateGame::bringCustomer() {
  if (!customerOwed_) return;
  // Cleared before the call, so several paths may end here and the customer still comes once per
  // request.
  customerOwed_ = false;
  takeCustomerOrder(engine());
}

// Stored seconds of earlier runs plus this run's clock: 300 stored and 45 now give 345. Nothing is
// counted twice, because awake adds the current run to the store only at quit.
double RateGame::playSeconds() {
  return static_cast<double>(SaveValues::GetTimeSinceStart(engine())) + engine().time().time;
}

bool RateGame::IsDue() {
  cr::RateGameSettings* settings = RateGameSettings();
  if (!settings) return false;
  Engine& e = engine();
  // Despite its name this is a state, not a yes or no: never shown uses the first-show conditions,
  // shown once uses the postpone conditions, and anything higher ends the prompting.
  int shown = SaveValues::IsFirstShow(e);
  if (shown > SaveValues::kShownOnce) return false;
  const DisplayConditions& conditions =
      shown == SaveValues::kNeverShown ? settings->firstShowSettings : settings->postponeSettings;
  DisplayConditions::Counters c;
  c.sessions = SaveValues::GetNumberOfSessions(e);
  c.customEvents = SaveValues::GetNumberOfCustomEvents(e);
  c.playSeconds = playSeconds();
  c.hoursSinceOpen = SaveValues::GetTimeSinceOpen(e);
  return conditions.met(c);
}

// Callers must have checked that RateGameSettings() is not null; it is dereferenced here untested.
void RateGame::display() {
  Engine& e = engine();
  cr::RateGameSettings* settings = RateGameSettings();
  if (!settings->ratePopupCanvas || !settings->popupGameObject) {
    // Nothing can be shown: not counted as seen, and the visit goes on.
    e.log().error(std::string(kSettingsAsset) + ": ratePopupCanvas and popupGameObject must name templates");
    bringCustomer();
    return;
  }
  // Read before marking, or the snapshot would already contain the mark that RateBehindCheck may
  // have to undo.
  seenBefore_ = SaveValues::ReadSeen(e);
  SaveValues::MarkAsSeen(e);
  int order = 2;
  auto canvases = e.findObjectsOfType<Canvas>();
  if (!canvases.empty()) {
    // Starts from a real canvas rather than 0, so negative orders work: 0, 5 and 3 give 6, while
    // -3 and -1 give 0. With no canvas the order stays 2. The popup's own canvas is created
    // afterwards and does not take part.
    int highest = canvases.front()->sortingOrder;
    for (Canvas* c : canvases) highest = std::max(highest, c->sortingOrder);
    order = highest + 1;
  }
  SceneObject* canvasCopy = e.instantiate(*settings->ratePopupCanvas);
  if (auto* canvas = canvasCopy->getComponent<Canvas>()) canvas->sortingOrder = order;
  if (auto* scaler = canvasCopy->getComponent<CanvasScaler>())
    scaler->referenceResolution = e.screenWidth() > e.screenHeight() ? Vec2{1920, 1080} : Vec2{1080, 1920};
  e.instantiate(*settings->popupGameObject, canvasCopy);  // takes the canvas's layout
}

void RateGame::IncreaseCustomEvents() { SaveValues::IncreaseNumberOfCustomEvents(engine()); }

void RateGame::NeverShowPopup() { SaveValues::NeverShowPopup(engine()); }

void RateGame::OpenUrl() {
  cr::RateGameSettings* settings = RateGameSettings();
  if (!settings) return;
  if (!isPackageName(settings->googlePlayBundleID)) {
    engine().log().error("Rate Popup: googlePlayBundleID '" + settings->googlePlayBundleID +
                         "' is not an application id; the store page is not opened");
    return;
  }
  engine().openUrl(kStoreLinkPrefix + settings->googlePlayBundleID);
}

void RateGame::RateBehindCheck() {
  Engine& e = engine();
  cr::RateGameSettings* settings = RateGameSettings();
  // Copied by value because the answer arrives later, when another display may have replaced
  // seenBefore_.
  const SaveValues::Seen before = seenBefore_;
  auto decided = [&e, before](bool passed) {
    if (passed) SaveValues::NeverShowPopup(e);
    else SaveValues::RestoreSeen(e, before);
  };
  if (!settings || !isPackageName(settings->googlePlayBundleID)) {
    OpenUrl();  // logs why nothing opens; the answer still counts
    SaveValues::NeverShowPopup(e);
    return;
  }
  // A false return counts as a check not passed, so the popup is not left marked as seen.
  if (!e.openUrl(kStoreLinkPrefix + settings->googlePlayBundleID, decided)) decided(false);
}

void RateGame::RatePopupWasClosed() {
  // The callback runs at most once for a request; a second close finds it empty. The explicit
  // nullptr below matters, as a moved-from std::function has no specified state.
  if (!PopupClosed) return;
  auto closed = std::move(PopupClosed);
  PopupClosed = nullptr;  // emptied first, so the callback may make a new request
  closed();
}

// The callback comes when the closing animation ends and the canvas goes 0.1 s later: a 0.5 s
// state gives 0.5 and 0.6. Without an Animator the times are 0 and 0.1. The callback's sequence
// runs on this object, not on the popup being destroyed.
void RateGame::closePopup(Component& popup) {
  float length = 0;
  if (auto* animator = popup.object().getComponent<Animator>()) {
    animator->setTrigger("Close");
    length = animator->currentStateLength(0);
  }
  // display puts the popup under its own canvas copy, so the parent is destroyed and the popup
  // goes with it.
  SceneObject* canvas = popup.object().parent() ? popup.object().parent() : &popup.object();
  popup.startSequence(destroyAfter(engine(), canvas, length + 0.1f));
  startSequence(invokeClosedAfter(this, length));
}

void RateGame::labelOrHide(Text* label, const std::string& value) {
  if (!label) return;
  if (value.empty()) {
    // An empty value hides the label's parent, so the whole button goes and not just its text.
    if (SceneObject* button = label->object().parent()) button->setActive(false);
  } else {
    showText(label, value);
  }
}

void RateGame::showText(Text* label, const std::string& value) {
  if (!label) return;
  // A label with a key refreshes itself from that key, and the value passed in is not used.
  if (label->key.empty()) label->text = value;
  else label->refresh();
}

// The order screen's controller is looked for on the main camera's object; a scene without it gets
// no customer and no error.
void RateGame::takeCustomerOrder(Engine& e) {
  Camera* cam = e.mainCamera();
  if (!cam) return;
  if (auto* order = cam->object().getComponent<LevelSelection>()) order->takeCustomerOrder();
}

}  // namespace cr
