// One cross-promotion icon on screen: a UI button (image + button on the same
// object) bound to the catalogue entry whose `id` is `indexOfAd`. While the
// slot is active and its icon not yet shown it stays invisible and untappable
// and checks the catalogue 0.5 s after activation and then every second (game
// time); the first check that finds the entry active and its image ready shows
// the icon, activates child 0 and its child "AdMark" (the "Ad" tag every
// cross-promotion icon carries) and makes a tap open the app's store page.
// Once shown, the icon stays for the life of the slot.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class IconAdSlot : public Component {
 public:
  int indexOfAd = 0;       // the catalogue id shown here (an id, not a list position)
  bool showingAd = false;  // true from the moment the icon is shown
  int tempIndex = 0;       // position in the catalogue's fetchedAds of the shown entry

  static constexpr double kFirstCheckDelay = 0.5;  // game seconds after activation
  static constexpr double kCheckInterval = 1.0;    // game seconds between checks
  static constexpr const char* kAdMark = "AdMark";

  void onEnable() override;
  // The tap handler the slot adds to its own button.
  void onclick();

  // Checks started so far (for tests and the trace).
  int checksMade() const { return checks_; }

  static void describe(Schema<IconAdSlot>& s);

 private:
  Sequence checkLoop();
  Sequence oneCheck();
  void showIcon();
  void setVisible(bool on);

  int checks_ = 0;
  bool listenerAdded_ = false;
};

}  // namespace cr
