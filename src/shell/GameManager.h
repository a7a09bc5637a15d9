// The run's GameManager: a plain object (no scene object) in the engine's
// state (`e.state().get<GameManager>()`, platform/core/StateStore.h), made on
// first use and kept to the end of the run. Of the first fields only `addcount`
// is read (the loading scene logs it) and nothing changes them; the last ones
// tell the loading scene where the run is between visits and the play-time
// reminder where its clock started.
#pragma once

namespace cr {

class GameManager {
 public:
  bool CamerMovement = false;
  bool Tapped = false;
  bool ForUI = false;
  bool HandlingInstrumentSounds = false;
  bool ForMiniGame = false;
  bool ForLift = false;
  int SelectedLevel = 0;
  int addcount = 0;
  int unicornCounter = 0;
  // Ice creams eaten up in this run (the eating step counts them).
  int iceCreamsFinished = 0;
  // The eating step's leave buttons set it, the loading scene reads and clears
  // it: this hand-over goes from a finished visit to the next one (or home).
  bool leavingVisit = false;
  // Real time (s) from which the play-time reminder counts (PlaySettings.h).
  double playClockFrom = 0;
};

}  // namespace cr
