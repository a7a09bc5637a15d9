// Headless drawing: the real renderer on a hidden window of SDL's offscreen
// video driver (EGL on Mesa) with a GL renderer, and PNG files of what it drew.
// Used by tests, `--screenshots DIR` and benchmarks. When video is already up
// (a desktop window in the same process), the running driver is used instead.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/Renderer.h"

namespace cr {

class Engine;
class Log;

struct OffscreenOptions {
  int width = 720, height = 1080;  // pixels; the engine's screen size decides what is drawn
  bool allowSoftware = false;      // without a GL renderer, fall back to software (no sprite masks)
  Log* log = nullptr;              // renderer errors go here
};

// A renderer to attach to an engine; nullptr with the reason in `error` when no
// video driver or renderer can be had.
std::unique_ptr<Renderer> makeOffscreenRenderer(const OffscreenOptions& o, std::string* error = nullptr);

// Writes RGBA pixels (rows from the top) to a PNG file, making its folder.
bool savePng(const Texture& pixels, const std::filesystem::path& file, std::string* error = nullptr);
// The renderer's last device frame (what a player sees) to a PNG file.
bool saveScreenshot(Renderer& r, const std::filesystem::path& file, std::string* error = nullptr);
// The engine's attached renderer's last frame; false when it has none.
bool saveScreenshot(Engine& e, const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace cr
