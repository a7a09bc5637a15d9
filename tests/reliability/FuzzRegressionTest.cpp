// Inputs the fuzz targets (tests/fuzz) once crashed or hung on, kept as cases:
// each now ends in a clear refusal. The raw reproducers live in
// tests/fuzz/regressions/<target>/ and are replayed here as they were found.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/content/ContentError.h"
#include "platform/content/ContentPath.h"
#include "platform/content/Settings.h"
#include "platform/net/ImageDecoder.h"
#include "platform/net/TestServers.h"
#include "promo/ServerIconAD.h"
#include "support/Fixture.h"

namespace {

std::filesystem::path regressions() { return crtest::sourceDir() / "tests" / "fuzz" / "regressions"; }

std::string readBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

cr::net::ImageLimits iconLimits() {
  return {cr::ServerIconAD::kMaxImageBytes, cr::ServerIconAD::kMaxImageSide, cr::ServerIconAD::kMaxImageSide};
}

// A number beyond a double used to escape the loader as a JSON out_of_range error
// and end the program; now it is a content error naming the file.
TEST(FuzzRegression, SettingsFilesWithOutOfRangeNumbersAreContentErrors) {
  crtest::TempContent dir;
  const std::string cases[] = {readBytes(regressions() / "settings" / "number-out-of-range"), "1E400",
                               R"({"ServerIconAD.waitTime": -1e999})", R"({"A.b": [1, 2, 3e400]})"};
  for (const auto& text : cases) {
    dir.write("settings.json", text);
    cr::SettingsMap out;
    try {
      cr::loadSettingsFile(dir.dir() / "settings.json", out);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const cr::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("settings.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("not valid JSON"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(out.empty()) << text;
  }
}

// A resource name longer than a file name used to make the file system throw from
// inside the engine; a part over 200 bytes is now refused like any unsafe name.
TEST(FuzzRegression, OverlongContentNamesAreRefusedWithoutTouchingFiles) {
  const struct {
    std::string name;
    bool safe;
  } names[] = {
      {std::string(200, 'a'), true},
      {std::string(201, 'a'), false},
      {"templates/" + std::string(200, 'b'), true},
      {"templates/" + std::string(250, 'b'), false},
      {std::string(251, '('), false},
  };
  for (const auto& n : names) EXPECT_EQ(cr::isSafeContentName(n.name), n.safe) << n.name.size();

  auto runner = crtest::boot(crtest::contentDir());
  const std::string found = readBytes(regressions() / "scene" / "long-resource-name");
  for (const std::string& name : {found, std::string(300, 'x'), std::string(300, 'x') + "/Child"}) {
    cr::SceneObject* got = reinterpret_cast<cr::SceneObject*>(1);
    EXPECT_NO_THROW(got = runner->engine().resource(name)) << name.size();
    EXPECT_EQ(got, nullptr);
  }
}

// A PNG whose chunk claims more bytes than the data holds used to keep the decoder
// checksumming stale memory for seconds per chunk; it is refused before decoding.
TEST(FuzzRegression, PngChunksThatRunPastTheDataAreRefused) {
  const std::string png = cr::testing::encodeImage(8, 8);
  ASSERT_TRUE(cr::net::decodeImage(png, iconLimits(), nullptr));
  auto withFirstChunkAfterHeaderLength = [&](std::uint32_t length) {
    std::string bytes = png;
    const size_t at = 8 + 12 + 13;  // signature, IHDR chunk
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(length >> (24 - 8 * i));
    return bytes;
  };
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"found by the fuzzer", readBytes(regressions() / "image" / "chunk-past-the-end.png")},
      {"chunk claims 2 GiB", withFirstChunkAfterHeaderLength(0x7fffffffu)},
      {"chunk claims over 2 GiB", withFirstChunkAfterHeaderLength(0xfffffff0u)},
      {"chunk one byte too long", withFirstChunkAfterHeaderLength(static_cast<std::uint32_t>(png.size()))},
      {"no end chunk", png.substr(0, png.size() - 12)},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(cr::net::decodeImage(c.bytes, iconLimits(), &error)) << c.name;
    EXPECT_NE(error.find("runs past the end"), std::string::npos) << c.name << ": " << error;
  }
}

// Data with a JPEG start that the JPEG check turns down used to go on to the
// other loaders of SDL2_image, whose SVG reader leaked on the fuzzer's input and
// decoded a whole SVG picture placed after a JPEG frame header. Only PNG and
// JPEG loaders run now.
TEST(FuzzRegression, OnlyThePngAndJpegLoadersSeeTheData) {
  // Start of image, then a start-of-frame segment for a 2x2 picture.
  const std::string jpegStart("\xff\xd8\xff\xc0\x00\x11\x08\x00\x02\x00\x02\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 21);
  const std::string svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2"><rect width="2" height="2" fill="red"/></svg>)";
  const std::string jpeg = cr::testing::encodeImage(16, 8, true);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"found by the fuzzer", readBytes(regressions() / "image" / "jpeg-start-then-svg.jpg")},
      {"a whole SVG after a JPEG frame header", jpegStart + svg},
      {"a JPEG cut before its end marker", jpeg.substr(0, jpeg.size() - 40)},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(cr::net::decodeImage(c.bytes, iconLimits(), &error)) << c.name;
    EXPECT_NE(error.find("cannot decode"), std::string::npos) << c.name << ": " << error;
  }
  std::string error;
  EXPECT_TRUE(cr::net::decodeImage(jpeg, iconLimits(), &error)) << error;
}

}  // namespace
