// The scene chain and the ways of moving along it.
//
// Loading hand-over: the target's name goes into the run's ShellState::nextLevelToLoad
// and "LoadingScene" is loaded; the loading scene's bar then loads the target.
// The fade sequences are timed sequences that a scene controller starts on
// itself (startSequence): they set the live fader to cover, wait the fader's
// speed in real seconds and then hand over (fade-and-load) or clear the
// screen again and end (fade-only: the scene goes on under it, with a popup or
// the decoration step to show). With no live fader the fader steps are
// skipped and the wait is the default 0.8 s, so a scene without a fader still
// moves on.
#pragma once
#include <functional>
#include <string>

#include "platform/sequence/Sequence.h"

namespace cr {

class Engine;

namespace scenes {
inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kLevelSelection = "LevelSelection";
inline constexpr const char* kIceCreamMaking = "IceCreamMaking";
inline constexpr const char* kLoadingScene = "LoadingScene";
}  // namespace scenes

// The real-time wait of a fade sequence when no fader is alive (the fader's default speed).
inline constexpr float kFadeWaitWithoutFader = 0.8f;

// Sets the target and loads the loading scene (at the end of the frame).
void loadingHandOver(Engine& engine, const std::string& target);

// Covers the screen, runs `extra` (may be empty), waits, then hands over to `target`.
Sequence fadeAndLoadSequence(Engine& engine, std::string target, std::function<void()> extra = {});

// Covers the screen, runs `extra`, waits, then clears the screen again (unless
// another sequence has asked to cover meanwhile); the caller's scene stays.
Sequence fadeOnlySequence(Engine& engine, std::function<void()> extra = {});

}  // namespace cr
