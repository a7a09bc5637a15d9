// Test helpers: boot the engine headless on a scene from content/ or on a small
// fixture written by the test, with the game's components registered.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/GameComponents.h"
#include "platform/backends/headless/HeadlessRunner.h"
#include "platform/content/ComponentRegistry.h"

namespace crtest {

std::filesystem::path sourceDir();  // the checkout (tests/support/SourceDir.cpp)
inline std::filesystem::path contentDir() { return sourceDir() / "content"; }

// A throwaway content folder: write scenes/resources into it, then boot on it.
class TempContent {
 public:
  TempContent() {
    auto base = std::filesystem::temp_directory_path() /
                ("chilly-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base / "scenes");
    std::filesystem::create_directories(base / "resources");
    std::filesystem::create_directories(base / "art");
    std::filesystem::create_directories(base / "audio");
    dir_ = base;
  }
  ~TempContent() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& dir() const { return dir_; }
  void write(const std::string& rel, const std::string& text) const {
    auto p = dir_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  // Copies a file from the real content folder (e.g. an art file).
  void copyFromContent(const std::string& rel) const {
    auto p = dir_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::filesystem::copy_file(contentDir() / rel, p, std::filesystem::copy_options::overwrite_existing);
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path dir_;
};

// A test of the game. Each engine it boots starts with the game's state empty
// (Engine::state()), as a new process has it, so nothing is reset between tests.
class GameTest : public ::testing::Test {};

inline std::unique_ptr<cr::HeadlessRunner> boot(const std::filesystem::path& content, cr::EngineServices services = {},
                                                uint64_t seed = 1) {
  cr::HeadlessOptions o;
  o.contentDir = content;
  o.seed = seed;
  return std::make_unique<cr::HeadlessRunner>(o, std::move(services),
                                              [](cr::ComponentRegistry& r) { cr::registerGameComponents(r); });
}

}  // namespace crtest
