// Helpers for tests that draw: tiny PNG art written into a fixture content
// folder, an engine booted on a fixture scene with the real offscreen renderer
// attached, and pixel reads of what it drew.
#pragma once
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/backends/sdl/Offscreen.h"
#include "platform/render/Renderer.h"
#include "support/Fixture.h"

namespace crtest {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 255;
  bool near(Rgba o, int tol = 8) const {
    return std::abs(r - o.r) <= tol && std::abs(g - o.g) <= tol && std::abs(b - o.b) <= tol && std::abs(a - o.a) <= tol;
  }
};
inline std::ostream& operator<<(std::ostream& os, Rgba c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Keeps every shared library loaded now mapped until exit. The GL driver is
// otherwise unloaded before the leak check runs, so its own leaks show as
// "<unknown module>" and tests/lsan.supp cannot name them.
inline void pinLoadedLibraries() {
  dl_iterate_phdr(
      [](struct dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

// Writes content/art/<name>.png, w x h pixels, coloured by fill(x, y) (y from the top).
inline void writeArt(const TempContent& c, const std::string& name, int w, int h,
                     const std::function<Rgba(int, int)>& fill) {
  cr::Texture t;
  t.width = w;
  t.height = h;
  t.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgba p = fill(x, y);
      uint8_t* d = t.rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
      d[0] = static_cast<uint8_t>(p.r), d[1] = static_cast<uint8_t>(p.g), d[2] = static_cast<uint8_t>(p.b),
      d[3] = static_cast<uint8_t>(p.a);
    }
  std::string error;
  ASSERT_TRUE(cr::savePng(t, c.dir() / "art" / (name + ".png"), &error)) << error;
}
inline void solidArt(const TempContent& c, const std::string& name, int w, int h, Rgba colour) {
  writeArt(c, name, w, h, [&](int, int) { return colour; });
}

// An engine on a fixture scene, drawing offscreen at w x h.
class DrawnScene {
 public:
  DrawnScene(const TempContent& c, const std::string& scene, int w = 200, int h = 300) {
    cr::HeadlessOptions o;
    o.contentDir = c.dir();
    o.width = w;
    o.height = h;
    runner_ = std::make_unique<cr::HeadlessRunner>(o);
    cr::OffscreenOptions ro;
    ro.width = w;
    ro.height = h;
    ro.log = &runner_->log();
    auto r = cr::makeOffscreenRenderer(ro, &error_);
    renderer_ = r.get();
    if (r) runner_->engine().attachRenderer(std::move(r));
    if (!scene.empty()) runner_->engine().loadSceneNow(scene);
  }
  bool ok() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }
  cr::HeadlessRunner& runner() { return *runner_; }
  cr::Engine& engine() { return runner_->engine(); }
  cr::Renderer& renderer() { return *renderer_; }
  // Steps frames and reads the view and the device frame back.
  void frame(int n = 1) {
    runner_->step(n);
    pinLoadedLibraries();
    ASSERT_TRUE(renderer_->readPixels(pixels_));
    ASSERT_TRUE(renderer_->readFrame(device_));
  }
  const cr::Texture& pixels() const { return pixels_; }
  const cr::Texture& devicePixels() const { return device_; }
  // The pixel at (x, y) from the top-left of the view.
  Rgba at(int x, int y) const { return pixelOf(pixels_, x, y); }
  // The pixel at (x, y) from the top-left of the device frame (strip, bars, ads).
  Rgba atDevice(int x, int y) const { return pixelOf(device_, x, y); }
  // The pixel where a world point shows.
  Rgba atWorld(cr::Vec3 world) const {
    cr::Vec2 p = runner_->pixelOf(world);
    return at(static_cast<int>(p.x), static_cast<int>(p.y));
  }

 private:
  static Rgba pixelOf(const cr::Texture& t, int x, int y) {
    if (x < 0 || y < 0 || x >= t.width || y >= t.height) return {-1, -1, -1, -1};
    const uint8_t* p = t.rgba.data() + (static_cast<size_t>(y) * t.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  std::unique_ptr<cr::HeadlessRunner> runner_;
  cr::Renderer* renderer_ = nullptr;
  cr::Texture pixels_, device_;
  std::string error_;
};

// Where tests keep the pictures they draw: $CHILLY_TEST_SCREENSHOTS, else the temp folder.
inline std::filesystem::path screenshotPath(const std::string& name) {
  const char* dir = std::getenv("CHILLY_TEST_SCREENSHOTS");
  std::filesystem::path base = dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
  return base / (name + ".png");
}

}  // namespace crtest

namespace crtest::scene {

inline std::string num(float v) { return std::to_string(v); }

// The main camera: size 5 at the origin, background (0.2, 0.2, 0.8).
inline std::string camera(float size = 5) {
  return R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": )" +
         num(size) + R"(, "backgroundColor": [0.2, 0.2, 0.8, 1]}]})";
}

// An object at (x, y) with a sprite renderer; `extra` adds fields to the renderer.
inline std::string sprite(const std::string& name, const std::string& art, float x, float y, const std::string& extra = "",
                          const std::string& objectExtra = "") {
  return R"({"name": ")" + name + R"(", "position": [)" + num(x) + ", " + num(y) +
         R"(, 0], "components": [{"type": "SpriteRenderer", "sprite": ")" + art + "\"" +
         (extra.empty() ? "" : ", " + extra) + "}]" + (objectExtra.empty() ? "" : ", " + objectExtra) + "}";
}

inline std::string file(const std::vector<std::string>& objects) {
  std::string out = "{\"objects\": [";
  for (size_t i = 0; i < objects.size(); ++i) out += (i ? ",\n" : "\n") + objects[i];
  return out + "]}";
}

}  // namespace crtest::scene
