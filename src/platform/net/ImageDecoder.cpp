#include "platform/net/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>
#include <memory>

#include "platform/core/SdlLibrary.h"

namespace cr::net {

namespace {

using Header = ImageHeader;

std::uint32_t bigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
unsigned bigEndian16(const unsigned char* p) { return (unsigned{p[0]} << 8) | p[1]; }

std::optional<Header> readPngHeader(const unsigned char* p, std::size_t n, std::string& error) {
  // Signature, then the first chunk must be IHDR: length, type, width, height.
  if (n < 24 || std::memcmp(p + 12, "IHDR", 4) != 0) {
    error = "PNG header is incomplete";
    return std::nullopt;
  }
  const std::uint32_t w = bigEndian32(p + 16);
  const std::uint32_t h = bigEndian32(p + 20);
  if (w > INT_MAX || h > INT_MAX) {
    error = "PNG size is out of range";
    return std::nullopt;
  }
  return Header{"PNG", static_cast<int>(w), static_cast<int>(h)};
}

// Every chunk must lie inside the data, up to IEND. The decoder's reader does not
// report a short read, so a chunk that claims more bytes than there are would have it
// checksum stale memory for up to 2 GiB per chunk instead of failing.
bool pngChunksFit(const unsigned char* p, std::size_t n) {
  std::size_t pos = 8;
  while (n - pos >= 12) {
    const std::uint32_t length = bigEndian32(p + pos);
    if (length > 0x7fffffffu || length > n - pos - 12) return false;
    if (std::memcmp(p + pos + 4, "IEND", 4) == 0) return true;
    pos += 12 + length;
  }
  return false;
}

std::optional<Header> readJpegHeader(const unsigned char* p, std::size_t n, std::string& error) {
  // Walk the marker segments to the first start-of-frame, which holds the size.
  std::size_t pos = 2;
  while (pos + 4 <= n) {
    if (p[pos] != 0xff) break;
    while (pos < n && p[pos] == 0xff) ++pos;  // fill bytes
    if (pos >= n) break;
    const unsigned marker = p[pos++];
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) continue;  // no length field
    if (marker == 0xd9 || marker == 0xda) break;                         // image data before any frame
    if (pos + 2 > n) break;
    const unsigned length = bigEndian16(p + pos);
    if (length < 2) break;
    const bool startOfFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (startOfFrame) {
      if (pos + 7 > n || length < 7) break;
      const int h = static_cast<int>(bigEndian16(p + pos + 3));
      const int w = static_cast<int>(bigEndian16(p + pos + 5));
      return Header{"JPG", w, h};
    }
    pos += length;
  }
  error = "JPEG has no readable frame header";
  return std::nullopt;
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { sdlLib().SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

std::optional<ImageHeader> readImageHeader(std::string_view encoded, const ImageLimits& limits, std::string* error) {
  std::string why;
  const auto fail = [&](std::string text) -> std::optional<ImageHeader> {
    if (error != nullptr) *error = std::move(text);
    return std::nullopt;
  };
  if (encoded.empty()) return fail("image is empty");
  const auto* bytes = reinterpret_cast<const unsigned char*>(encoded.data());
  static constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

  std::optional<Header> header;
  if (encoded.size() >= 8 && std::memcmp(bytes, kPngSignature, 8) == 0) {
    header = readPngHeader(bytes, encoded.size(), why);
  } else if (encoded.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) {
    header = readJpegHeader(bytes, encoded.size(), why);
  } else {
    return fail("not a PNG or JPEG image");
  }
  if (!header) return fail(why);
  if (header->width <= 0 || header->height <= 0) return fail("image has no pixels");
  const auto pixels = static_cast<std::size_t>(header->width) * static_cast<std::size_t>(header->height);
  if (header->width > limits.maxWidth || header->height > limits.maxHeight ||
      (limits.maxPixels > 0 && pixels > limits.maxPixels)) {
    std::string most = std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight);
    if (limits.maxPixels > 0) most += " and " + std::to_string(limits.maxPixels) + " pixels in all";
    return fail("image is " + std::to_string(header->width) + "x" + std::to_string(header->height) + " pixels, more than " +
                most);
  }
  return header;
}

std::optional<DecodedImage> decodeImage(std::string_view encoded, const ImageLimits& limits, std::string* error) {
  std::string why;
  const auto fail = [&](std::string text) -> std::optional<DecodedImage> {
    if (error != nullptr) *error = std::move(text);
    return std::nullopt;
  };

  if (encoded.empty()) return fail("image is empty");
  if (encoded.size() > limits.maxBytes || encoded.size() > static_cast<std::size_t>(INT_MAX)) {
    return fail("image is larger than " + std::to_string(limits.maxBytes) + " bytes");
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(encoded.data());
  const std::optional<Header> header = readImageHeader(encoded, limits, &why);
  if (!header) return fail(why);

  const bool png = header->type == std::string_view("PNG");
  if (png && !pngChunksFit(bytes, encoded.size()))
    return fail("cannot decode image: a PNG chunk runs past the end of the data");

  std::string missing;
  if (!sdlApi(&missing)) return fail("cannot decode image: " + missing);
  SDL_RWops* source = sdlLib().SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
  if (source == nullptr) return fail(std::string("cannot read image: ") + sdlLib().SDL_GetError());
  // The format's own check and loader: the generic loader goes on to try every
  // format SDL2_image knows (SVG, BMP, ...) on data that the PNG or JPEG check
  // turns down. The JPEG check walks the segments to the end marker, so a
  // cut-off JPEG is refused rather than decoded with grey filling its rest.
  SurfacePtr decoded;
  if (png ? sdlLib().IMG_isPNG(source) : sdlLib().IMG_isJPG(source))
    decoded.reset(png ? sdlLib().IMG_LoadPNG_RW(source) : sdlLib().IMG_LoadJPG_RW(source));
  else sdlLib().SDL_SetError("the data does not pass the %s check", header->type);
  sdlLib().SDL_RWclose(source);
  if (!decoded) return fail(std::string("cannot decode image: ") + sdlLib().SDL_GetError());
  if (decoded->w != header->width || decoded->h != header->height) return fail("image size does not match its header");

  // Straight into the result: one copy of the picture besides the decoder's own
  // (a large atlas page is 16 MB a copy). Palette pictures and pictures with a
  // transparent colour go through SDL's surface conversion, which knows both.
  DecodedImage image;
  image.width = decoded->w;
  image.height = decoded->h;
  const std::size_t rowBytes = static_cast<std::size_t>(decoded->w) * 4;
  if (SDL_ISPIXELFORMAT_INDEXED(decoded->format->format) || sdlLib().SDL_HasColorKey(decoded.get())) {
    SurfacePtr rgba(sdlLib().SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return fail(std::string("cannot convert image: ") + sdlLib().SDL_GetError());
    decoded = std::move(rgba);
  }
  image.rgba.resize(rowBytes * static_cast<std::size_t>(decoded->h));
  if (SDL_MUSTLOCK(decoded.get())) sdlLib().SDL_LockSurface(decoded.get());
  int rc = sdlLib().SDL_ConvertPixels(decoded->w, decoded->h, decoded->format->format, decoded->pixels, decoded->pitch,
                                      SDL_PIXELFORMAT_RGBA32, image.rgba.data(), static_cast<int>(rowBytes));
  if (SDL_MUSTLOCK(decoded.get())) sdlLib().SDL_UnlockSurface(decoded.get());
  if (rc != 0) return fail(std::string("cannot convert image: ") + sdlLib().SDL_GetError());
  return image;
}

}  // namespace cr::net
