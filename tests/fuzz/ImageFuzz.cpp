// Fuzzes the network image decoder with the caps the icon catalogue uses:
// anything is either refused with a reason or decoded to exactly
// width * height * 4 bytes within the caps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/net/ImageDecoder.h"
#include "promo/ServerIconAD.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cr::net::ImageLimits limits;
  limits.maxBytes = cr::ServerIconAD::kMaxImageBytes;
  limits.maxWidth = cr::ServerIconAD::kMaxImageSide;
  limits.maxHeight = cr::ServerIconAD::kMaxImageSide;
  std::string error;
  auto img = cr::net::decodeImage(std::string_view(reinterpret_cast<const char*>(data), size), limits, &error);
  if (!img) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (img->width <= 0 || img->height <= 0 || img->width > limits.maxWidth || img->height > limits.maxHeight) std::abort();
  if (img->rgba.size() != static_cast<size_t>(img->width) * static_cast<size_t>(img->height) * 4) std::abort();
  return 0;
}
