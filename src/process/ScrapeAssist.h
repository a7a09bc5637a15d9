// Forgiving scraping, on the scraper: a small hand rarely lands the blade on
// the dashed line. While the scraper is held, an upward push of the blade
// over the sheet (`rise` or more while it is over the strips) scrapes the
// strip nearest to the blade; letting go with the blade near a strip (within
// `nearMiss` of its dashed line) snaps the blade into it. Both cut as the
// blade's touch on the dashed line does (CuttingSpoonCollision::cutBy: the
// same log, sounds and timings), after moving the chosen strip to the head of
// the process controller's lists (cuttings, masks and plate rolls in step),
// so "nearest" may be any strip not yet scraped. A release that scrapes
// nothing (a true miss) raises `Missed` (the helping hand listens and shows
// the way at once).
//
// It sits before the scraper's SpoonDrag (the controller adds a new one after
// each roll, always after it), so on the release it answers first, and a cut
// it makes there removes the drag before the drag's own release can put the
// scraper back.
#pragma once
#include "platform/content/Schema.h"
#include "platform/core/Math.h"
#include "platform/core/Notification.h"

namespace cr {

class IceCreamMakingProcess;
class SpoonDrag;

class ScrapeAssist : public Component {
 public:
  Ref<IceCreamMakingProcess> process;
  float rise = 0.3f;      // upward travel of the blade over the sheet that scrapes, world units
  float nearMiss = 0.6f;  // gap between the blade and a dashed line still snapped into it, world units
  float sheetTop = 1.6f;  // world y of the sheet's upper edge
  Notification Missed;    // a release that scraped nothing

  void onPointerDown() override;
  void onPointerUp() override;
  void update() override;
  static void describe(Schema<ScrapeAssist>& s);

  // How many cuts it made (pushes over the sheet, near misses), for tests and tuning.
  int assistedCuts() const { return assisted_; }

 private:
  SpoonDrag* heldDrag() const;
  SceneObject* blade() const;
  // Index in the controller's cuttings of the strip nearest to the blade, by
  // the gap between their boxes, or -1 with no cutting left; `gap` gets it.
  int nearestStrip(float* gap) const;
  // The blade is over the strips (between their outer edges, from the dashed
  // lines' lower edge up to sheetTop).
  bool overSheet(Rect blade) const;
  // Moves cuttings[index] (and its mask and plate roll) to the head and cuts it.
  void cutStrip(int index);

  float lowest_ = 0;   // lowest blade y since it came over the sheet
  bool over_ = false;  // the blade was over the sheet in the last frame
  int assisted_ = 0;
};

}  // namespace cr
