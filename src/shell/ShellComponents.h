// Game shell: the chain of scenes and the hand-over through the loading scene
// (SceneFlow, LoadingBar), the full-screen fader (ScreenFader), the start-up
// bars (LoadingScene, ThirdAd), the build-index switcher (SwitchScene), the
// run's GameManager and ShellState (both in the engine's state), the shared drag cycle of every draggable piece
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

}  // namespace cr
