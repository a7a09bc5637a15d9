// Decodes a PNG or JPEG held in memory into RGBA8 pixels, within limits on
// the input size and the picture's width and height. The dimensions are read
// from the file header before anything is decoded, so an image that claims a
// huge size is refused without allocating for it. Uses SDL2_image (no SDL
// initialisation needed); safe to call from a worker thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/HttpClient.h"

namespace cr::net {

struct ImageLimits {
  std::size_t maxBytes = 4u << 20;  // encoded size, bytes
  int maxWidth = 2048;              // pixels
  int maxHeight = 2048;             // pixels
};

// The decoded image, or nullopt with `error` set to the reason.
std::optional<DecodedImage> decodeImage(std::string_view encoded, const ImageLimits& limits, std::string* error);

}  // namespace cr::net
