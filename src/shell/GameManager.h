// The process-wide GameManager: a plain object (no scene object) made on first
// use and kept to the end of the process. Only `addcount` is read (the loading
// scene logs it); nothing in the game changes any field.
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

  // The singleton, made on the first call.
  static GameManager& Instance();
  static bool exists();
  // Drops the singleton (tests run many engines in one process).
  static void resetForTests();
};

}  // namespace cr
