/*
 * Asks for scene 0 on the first full frame and ignores the later ones.
 */
#include "shell/ThirdAd.h"

#include "platform/core/Engine.h"

namespace cr {

void ThirdAd::whenFull() {
  if (loadAsked_) return;
  loadAsked_ = true;
  engine().loadScene(0);
}

}  // namespace cr
