// Start-up bar that, once full, loads the scene at build index 0.
#pragma once
#include "shell/StartupBar.h"

namespace cr {

class ThirdAd : public StartupBar {
 public:
  static void describe(Schema<ThirdAd>& s) { s.base<StartupBar>(); }

 protected:
  void whenFull() override;

 private:
  bool loadAsked_ = false;  // the load happens at the end of the frame; ask once
};

}  // namespace cr
