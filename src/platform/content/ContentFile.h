// Reading the files content is made of, safely: a file is opened only when it is
// a regular file (a symlink is followed; a device, FIFO, socket or directory is
// refused without waiting on it), and never read past a size cap for its kind.
// Nothing here throws; a refusal comes back with its reason.
//
// The caps, by kind:
//   scenes, resources, animations, build order, art metadata   4 MiB
//   settings                                                   1 MiB
//   images (art)                                               16 MiB
//   sounds                                                     16 MiB
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace cr {

namespace caps {
inline constexpr std::size_t kContentJsonBytes = 4u << 20;
inline constexpr std::size_t kSettingsBytes = 1u << 20;
inline constexpr std::size_t kImageBytes = 16u << 20;
inline constexpr std::size_t kSoundBytes = 16u << 20;
// Nesting of any content JSON document (objects and lists inside each other).
inline constexpr int kMaxJsonDepth = 256;
// Physics bodies (objects with a collider or a rigid body) one scene or resource
// file may hold. The game's own hold at most a few dozen; hundreds of bodies
// lying on each other cost seconds a frame in the physics step, so more is
// refused at start. Bodies the game makes as it plays (sprinkles) do not count.
inline constexpr int kMaxBodiesPerFile = 200;
}  // namespace caps

// Reads the whole file into `out` when it is a regular file of at most `maxBytes`;
// with `headBytes` set, reads only that many bytes from its start (the size cap
// still applies to the whole file). False with `error` set otherwise.
bool readRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out, std::string& error,
                     std::size_t headBytes = static_cast<std::size_t>(-1));

// True when `file` is a regular file of at most `maxBytes` (its size in `bytes`);
// false with the reason otherwise. Follows symlinks; a loop is a reason, not a throw.
bool checkRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& error,
                      std::size_t* bytes = nullptr);

// Whether something is there at all (any type), without throwing.
bool pathExists(const std::filesystem::path& p);

}  // namespace cr
