#include "shell/BgSoundController.h"

#include "platform/core/Engine.h"
#include "platform/core/Persistent.h"

namespace cr {

void BgSoundController::awake() {
  keepFirstInstance(instance, *this);
}

}  // namespace cr
