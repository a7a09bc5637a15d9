// The rating prompt. A persistent controller (scene object "RateGame", made on
// first use) that decides from the counters in the preference store
// (SaveValues) whether the prompt is due. When it is, it builds the prompt
// canvas above every other canvas with a star or yes/no popup in it; when it
// is not, or when a popup is answered, it brings the next customer in through
// takeCustomerOrder() of the LevelSelection on the main camera. Every way out
// of a show request (not due, answered, or failed for want of settings or
// templates) brings that customer exactly once.
//
// Talks to: the preference store and the local clock (through SaveValues), the
// settings asset "RateGameSettingsData" (content/resources), the URL opener for
// the store link, and LevelSelection (src/order). At application quit it adds
// the run's game time to the stored play time.
#pragma once
#include <functional>
#include <string>

#include "menus/SaveValues.h"
#include "platform/content/Schema.h"

namespace cr {

class RateGameSettings;
class Text;

class RateGame : public Component {
 public:
  Ref<cr::RateGameSettings> rateGameSettings;  // loaded on first use
  std::function<void()> PopupClosed;           // the latest show request's completion; may be empty

  static constexpr const char* kObjectName = "RateGame";
  static constexpr const char* kSettingsAsset = "RateGameSettingsData";
  static constexpr const char* kNotSetUp = "Rate Popup is not setup. Go to Window->Perch->Rate Game to setup";
  static constexpr const char* kStoreLinkPrefix = "market://details?id=";

  // The controller, created on the first call: a persistent "RateGame" object;
  // counts one session and sets the open time when it is missing.
  static RateGame& Instance(Engine& e);
  // The settings asset, loaded on first use; nullptr (and a warning) when missing.
  cr::RateGameSettings* RateGameSettings();

  // Shows the popup when it is due; otherwise brings the customer in.
  void ShowRatePopup(std::function<void()> popupClosed = {});
  // Shows the popup without testing the conditions.
  void ForceShowRatePopup(std::function<void()> popupClosed = {});
  void IncreaseCustomEvents();
  void NeverShowPopup();
  // Opens the store page of googlePlayBundleID.
  void OpenUrl();
  // A rate answer (send with enough stars, yes): the store page behind the
  // grown-up check, and "FirstShow" = 2 only once the check has passed. A
  // cancelled check (or one that cannot be asked now) puts "FirstShow" back as
  // it was before this display, so the prompt comes back as if never shown.
  void RateBehindCheck();
  // Invokes PopupClosed once, if set.
  void RatePopupWasClosed();

  // The due test: "FirstShow" > 1 never; otherwise the first-show or postpone
  // conditions against the stored counters.
  bool IsDue();
  // Game seconds counted for the due test: stored play time plus this run's.
  double playSeconds();

  // The shared close of both popups: the "Close" trigger on the popup's
  // animator, the completion callback after the current state's length L and
  // the prompt canvas destroyed after L + 0.1 s.
  void closePopup(Component& popup);
  // takeCustomerOrder() of the LevelSelection on the main camera; nothing when
  // there is none.
  static void takeCustomerOrder(Engine& e);
  // Brings the customer that the latest show request owes, once: the popups'
  // answers and the failed displays end here.
  void bringCustomer();
  // A popup button's label: shows `value`, or hides the button (the label's
  // parent) when `value` is empty.
  static void labelOrHide(Text* label, const std::string& value);
  // Shows a settings text: the label's string table key in the current
  // language when it has one, otherwise the settings' own string.
  static void showText(Text* label, const std::string& value);

  void awake() override;
  void onDestroy() override;

  static void describe(Schema<RateGame>& s);

 private:
  void display();
  bool settingsLoadFailed_ = false;
  bool customerOwed_ = false;    // a show request has not brought its customer yet
  SaveValues::Seen seenBefore_;  // what the latest display reset
};

}  // namespace cr
