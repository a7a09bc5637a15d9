// An engine held by a static object is destroyed after main returns, once the
// main thread's own thread_local objects are gone. Its teardown looks up
// components by type; whatever those lookups read must still be alive then.
// The test runs itself again as a child that keeps the real game in a static
// and exits; under AddressSanitizer a read of freed memory fails the child.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/Fixture.h"

extern char** environ;

namespace {

constexpr const char* kChildFlag = "CHILLY_STATIC_ENGINE_CHILD";

struct StaticGame {
  std::unique_ptr<cr::HeadlessRunner> runner;
};

// Plays a little of two real scenes, so that lookups of many component types
// ran before exit, and leaves the engine to the static's destructor.
void holdGameInStatic() {
  static StaticGame game;
  game.runner = crtest::boot(crtest::contentDir());
  game.runner->engine().loadSceneNow("MainMenu");
  game.runner->step(30);
  game.runner->engine().loadSceneNow("IceCreamMaking");
  game.runner->step(30);
}

}  // namespace

TEST(StaticTeardown, EngineDestroyedByAStaticDestructorExitsCleanly) {
  if (std::getenv(kChildFlag)) {
    holdGameInStatic();
    return;  // the child's exit destroys the static engine
  }
  const std::string self = "/proc/self/exe";
  const std::string filter = "--gtest_filter=StaticTeardown.EngineDestroyedByAStaticDestructorExitsCleanly";
  const std::string log = ::testing::TempDir() + "chilly-static-teardown-" + std::to_string(::getpid()) + ".txt";
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(std::string(kChildFlag) + "=1");
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> argv = {const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()), nullptr};

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, self.c_str(), &fa, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);

  std::stringstream err;
  err << std::ifstream(log).rdbuf();
  std::remove(log.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child ended with status " << status << ":\n" << err.str();
  EXPECT_EQ(err.str().find("Sanitizer"), std::string::npos) << err.str();
}
