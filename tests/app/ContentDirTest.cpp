#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/App.h"

namespace fs = std::filesystem;

namespace {

// A folder that looks like game content to the search (it has scenes/build.json).
void makeContent(const fs::path& dir) {
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes" / "build.json") << "[]";
}

}  // namespace

// The installed content beside the binary wins over ./content, which wins over the checkout's;
// a folder without scenes/build.json (or a build.json that is a folder) is passed over.
TEST(ContentDir, InstalledThenWorkingFolderThenCheckout) {
  const fs::path root = fs::temp_directory_path() / ("chilly-contentdir-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path exe = root / "prefix" / "bin" / "chillyrolls";
  const fs::path installed = root / "prefix" / "share" / "chillyrolls";
  const fs::path cwd = root / "work";
  const fs::path checkout = fs::path(CHILLY_SOURCE_DIR) / "content";
  fs::create_directories(exe.parent_path());
  fs::create_directories(cwd);

  struct Case {
    bool installed, working;
    fs::path expected;
  } cases[] = {
      {true, true, installed},
      {true, false, installed},
      {false, true, cwd / "content"},
      {false, false, checkout},
  };
  for (const auto& c : cases) {
    fs::remove_all(installed);
    fs::remove_all(cwd / "content");
    if (c.installed) makeContent(installed);
    if (c.working) makeContent(cwd / "content");
    EXPECT_EQ(cr::app::defaultContentDir(exe, cwd), c.expected) << c.installed << c.working;
  }

  // Not content: an empty share folder, build.json as a folder, no binary path at all.
  fs::remove_all(installed);
  fs::create_directories(installed / "scenes" / "build.json");
  EXPECT_EQ(cr::app::defaultContentDir(exe, cwd), checkout);
  EXPECT_EQ(cr::app::defaultContentDir({}, {}), checkout);
  fs::remove_all(root);
}
