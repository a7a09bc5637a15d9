#include "shell/SwitchScene.h"

#include "platform/core/Engine.h"

namespace cr {

// An index outside the build order is logged by the engine and changes nothing.
void SwitchScene::ChangeScene(int num) { engine().loadScene(num); }

}  // namespace cr
