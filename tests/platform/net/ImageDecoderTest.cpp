// Decoding images from memory within byte and pixel limits.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/net/ImageDecoder.h"
#include "platform/net/TestServers.h"

namespace cr::net {
namespace {

using cr::testing::encodeImage;
using cr::testing::patternRgba;

// Feeds decodeImage PNG and JPEG bytes built in memory and checks the pixels, or the error text
// when it refuses. Good images come from encodeImage; broken ones are those cut short, or changed
// by withPngSize, which overwrites the big-endian width and height at offsets 16 and 20 of the PNG
// header, so 100000 becomes the bytes 00 01 86 A0. It works on its own copy of the string, which
// must hold at least 24 bytes.
std::string withPngSize(std::string png, std::uint32_t width, std::uint32_t height) {
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  return png;
}

TEST(ImageDecoder, PngComesOutAsRgbaRowsFromTheTop) {
  std::string error;
  const auto image = decodeImage(encodeImage(3, 2), ImageLimits{}, &error);
  ASSERT_TRUE(image) << error;
  ASSERT_EQ(image->width, 3);
  ASSERT_EQ(image->height, 2);
  ASSERT_EQ(image->rgba.size(), 3u * 2u * 4u);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      const std::uint32_t c = patternRgba(x, y);
      // Rows are packed without padding: pixel (2, 1) starts at (1 * 3 + 2) * 4 = 20 and is the
      // last of the 24 bytes.
      const std::uint8_t* p = &image->rgba[static_cast<std::size_t>((y * 3 + x) * 4)];
      EXPECT_EQ(p[0], c >> 24) << x << "," << y;
      EXPECT_EQ(p[1], (c >> 16) & 0xff) << x << "," << y;
      EXPECT_EQ(p[2], (c >> 8) & 0xff) << x << "," << y;
      EXPECT_EQ(p[3], c & 0xff) << x << "," << y;
    }
  }
}

TEST(ImageDecoder, JpegDecodesToItsSizeAndColour) {
  std::string error;
  const auto image = decodeImage(encodeImage(16, 8, true), ImageLimits{}, &error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->width, 16);
  EXPECT_EQ(image->height, 8);
  // Pixel (8, 4), well inside the picture, at byte 4 * (16 * 4 + 8) = 288. JPEG is lossy, hence
  // the tolerance of 8 on the colours, but it stores no alpha, so that must be exactly 255.
  const std::uint8_t* p = &image->rgba[4 * (16 * 4 + 8)];
  EXPECT_NEAR(p[0], 0x30, 8);
  EXPECT_NEAR(p[1], 0x80, 8);
  EXPECT_NEAR(p[2], 0xc0, 8);
  EXPECT_EQ(p[3], 255);
}

TEST(ImageDecoder, RefusesWhatIsNotAnImageOrBreaksTheLimits) {
  const std::string png64 = encodeImage(64, 64);
  const std::string jpeg = encodeImage(16, 8, true);
  const struct {
    const char* name;
    std::string bytes;
    // Bytes first, then width and height. Each limit is inclusive: 64x64 passes at 64 and fails at
    // 63.
    ImageLimits limits;
    const char* errorHas;  // nullptr: decodes
  } cases[] = {
      {"at the pixel limit", png64, {1 << 20, 64, 64}, nullptr},
      {"wider than the limit", png64, {1 << 20, 63, 64}, "more than 63x64"},
      {"taller than the limit", png64, {1 << 20, 64, 63}, "more than 64x63"},
      {"header claims a huge picture", withPngSize(png64, 100000, 100000), {}, "100000x100000 pixels"},
      {"header claims no pixels", withPngSize(png64, 0, 64), {}, "no pixels"},
      {"more bytes than allowed", png64, {png64.size() - 1, 2048, 2048}, "larger than"},
      {"exactly the allowed bytes", png64, {png64.size(), 2048, 2048}, nullptr},
      {"png cut short", png64.substr(0, 60), {}, "cannot decode"},
      {"png signature only", png64.substr(0, 10), {}, "incomplete"},
      {"jpeg without a frame header", jpeg.substr(0, 20), {}, "no readable frame"},
      {"jpeg cut short after its header", jpeg.substr(0, jpeg.size() / 3), {}, "cannot decode"},
      {"gif", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14), {}, "not a PNG or JPEG"},
      {"text", "<html>not found</html>", {}, "not a PNG or JPEG"},
      {"empty", "", {}, "empty"},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto image = decodeImage(c.bytes, c.limits, &error);
    if (c.errorHas == nullptr) {
      EXPECT_TRUE(image) << c.name << ": " << error;
    } else {
      EXPECT_FALSE(image) << c.name;
      // Matching a fragment of the message proves that the case failed for its own reason and not
      // for some other one.
      EXPECT_NE(error.find(c.errorHas), std::string::npos) << c.name << ": " << error;
    }
  }
}

}  // namespace
}  // namespace cr::net
