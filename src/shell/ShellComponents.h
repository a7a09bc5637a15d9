// Game shell: the chain of scenes and the hand-over through the loading scene
// (SceneFlow, LoadingBar), the full-screen fader (ScreenFader), the start-up
// bars (LoadingScene, ThirdAd), the build-index switcher (SwitchScene), the
// process-wide GameManager, the shared drag cycle of every draggable piece
// (DragPiece and its four components), the kept background music
// (BgSoundController), the one-time camera fit (CameraPropertiesCheck) and the
// blinking sprite (BlinkEffect).
//
// Talks to: the engine (scenes, tweens, sequences, GUI passes, input, camera,
// preference store, connectivity) and the ad manager MobAdsNetwork (src/ads)
// for the loading scene's banner and interstitial requests.
#pragma once

namespace cr {

class ComponentRegistry;

void registerShellComponents(ComponentRegistry& r);

// Clears the process-wide state of the shell (next scene to load, the
// GameManager, the fitted camera size, the kept singletons), so that one test
// binary can run many engines one after another.
void resetShellState();

}  // namespace cr
