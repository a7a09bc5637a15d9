#include "shell/BgSoundController.h"

#include "platform/core/Engine.h"

namespace cr {

void BgSoundController::awake() {
  if (instance && instance.get() != this) {
    engine().destroy(&object());
    return;
  }
  instance = this;
  object().markPersistent();
}

}  // namespace cr
