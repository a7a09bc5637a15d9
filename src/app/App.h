// Boots the game: settings, services, the game's component types, a check of
// every scene before anything starts, then the desktop window or the headless loop.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"
#include "platform/core/Engine.h"

namespace cr::app {

// The content folder used when --content is not given.
std::filesystem::path defaultContentDir();

// Builds an engine for these options with the real services (SQLite store in the
// data directory, curl HTTP, the system's connectivity and URL opener). Throws
// ContentError for a bad settings file. `listen` is called with the new engine
// before anything is logged, so that its log listeners (stderr, the trace) also
// get the start-up warnings (a store moved aside or kept in memory, no sound).
std::unique_ptr<Engine> makeEngine(const Options& o, int viewWidth, int viewHeight,
                                   const std::function<void(Engine&)>& listen = {});

// Builds every scene of the build order once, without running it, so a broken
// file stops the start with a precise message. Throws ContentError.
void validateContent(Engine& e);

// Runs the game as the options say; returns the process exit code.
int run(const Options& o);

}  // namespace cr::app
