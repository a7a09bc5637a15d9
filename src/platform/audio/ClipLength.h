// How long a sound clip plays, read from its file's headers without decoding:
// Ogg Vorbis (the identification header's sample rate and the granule position
// of the stream's last checksummed page) and WAV (the format chunk's byte rate
// and the data chunk's size). The silent device uses it to keep time.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace cr {

// Seconds of sound in the file, or nothing when the file is not a clip we can read.
std::optional<double> clipSeconds(const std::filesystem::path& file);
// The same, from the whole file's bytes.
std::optional<double> clipSecondsOf(std::string_view bytes);

}  // namespace cr
