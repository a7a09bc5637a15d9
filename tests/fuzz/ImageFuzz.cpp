// Fuzzes the image decoder with the caps the icon catalogue uses: anything is
// either refused with a reason or decoded to exactly width * height * 4 bytes
// within the caps. The same bytes then go in as an art file of a content
// folder, through the file checks, the header check at load and the decode on
// first use of the pixels: a sprite is either refused (one logged error) or
// sized as its header says, and its pixels are that size or none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/net/ImageDecoder.h"
#include "platform/render/Assets.h"
#include "promo/ServerIconAD.h"

namespace {
const std::filesystem::path& contentDir() {
  static const std::filesystem::path p = [] {
    auto d = std::filesystem::temp_directory_path() / ("chilly-fuzz-image-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "art");
    return d;
  }();
  return p;
}

void asArt(const uint8_t* data, size_t size) {
  {
    std::ofstream out(contentDir() / "art" / "fuzz.png", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  cr::Log log;
  cr::Assets assets(contentDir(), log);
  auto sprite = assets.sprite("fuzz");
  if (!sprite) {
    if (log.lines().empty()) std::abort();  // a refused sprite is one logged error
    return;
  }
  if (sprite->w <= 0 || sprite->h <= 0 || sprite->w > 16384 || sprite->h > 16384) std::abort();
  const auto& px = sprite->texture->pixels();
  if (!px.empty() && px.size() != static_cast<size_t>(sprite->w) * static_cast<size_t>(sprite->h) * 4) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cr::net::ImageLimits limits;
  limits.maxBytes = cr::ServerIconAD::kMaxImageBytes;
  limits.maxWidth = cr::ServerIconAD::kMaxImageSide;
  limits.maxHeight = cr::ServerIconAD::kMaxImageSide;
  asArt(data, size);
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
