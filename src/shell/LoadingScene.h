// Start-up bar that, once full, hides the start-up panel and shows the game.
#pragma once
#include "shell/StartupBar.h"

namespace cr {

class LoadingScene : public StartupBar {
 public:
  static void describe(Schema<LoadingScene>& s) { s.base<StartupBar>(); }

 protected:
  void whenFull() override;
};

}  // namespace cr
