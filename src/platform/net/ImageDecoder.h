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
  std::size_t maxPixels = 0;        // width x height; 0: only the two sides are capped
};

// What the header of an encoded image says, read without decoding anything.
struct ImageHeader {
  const char* type;  // "PNG" or "JPG"
  int width;
  int height;
};

// The format and size from the first bytes of an encoded image (a PNG needs its
// first 24, a JPEG its segments up to the frame header), checked against the
// limits' sides and pixels; nullopt with `error` for another format, a damaged
// header or a size outside the limits. Every image goes through this before it
// is decoded, whether it came over the network or from the content folder.
std::optional<ImageHeader> readImageHeader(std::string_view head, const ImageLimits& limits, std::string* error);

// The decoded image, or nullopt with `error` set to the reason.
std::optional<DecodedImage> decodeImage(std::string_view encoded, const ImageLimits& limits, std::string* error);

}  // namespace cr::net
