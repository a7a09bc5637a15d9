// The shell's state for one run, kept in the engine's state
// (`e.state().get<ShellState>()`, platform/core/StateStore.h), so a new engine
// starts with it empty. The run's counters and hand-overs between visits are
// the GameManager's (GameManager.h), kept there too.
#pragma once
#include <string>

namespace cr {

struct ShellState {
  // The scene the loading scene goes on to; written by every hand-over
  // (SceneFlow.h) and not cleared after use.
  std::string nextLevelToLoad;
  // The camera's fitted orthographic size (CameraPropertiesCheck); 0 until a
  // fit or a stored value is applied.
  float cameraSize = 0;
};

}  // namespace cr
