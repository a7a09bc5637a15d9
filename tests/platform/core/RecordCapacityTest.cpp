// The engine's log and sound record keep recent entries only: hours of play
// (or thousands of autoplay visits) must not grow memory, while tests still
// read back what just happened.
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "support/Fixture.h"

namespace {

TEST(RecordCapacity, LogAndSoundRecordStayBoundedAndKeepTheNewest) {
  crtest::TempContent c;
  c.write("scenes/S.json", R"({"objects": []})");
  auto h = crtest::boot(c.dir());
  cr::Engine& e = h->engine();
  int heard = 0;
  e.log().addListener([&](const cr::LogLine&) { ++heard; });
  const int n = 3 * static_cast<int>(cr::Log::kDefaultCapacity) + 7;
  for (int i = 0; i < n; ++i) e.log().log("line " + std::to_string(i));
  EXPECT_EQ(heard, n);  // listeners (stderr, the trace) still see every line
  EXPECT_LE(e.log().lines().size(), cr::Log::kDefaultCapacity);
  EXPECT_GE(e.log().lines().size(), cr::Log::kDefaultCapacity / 2);
  EXPECT_EQ(e.log().lines().back().text, "line " + std::to_string(n - 1));
  EXPECT_TRUE(e.log().contains("line " + std::to_string(n - 100)));

  for (int i = 0; i < n; ++i) e.audio().play("Obj" + std::to_string(i % 3), "", false, 1.0f);
  EXPECT_LE(e.audio().events().size(), cr::Audio::kEventCapacity);
  EXPECT_GE(e.audio().events().size(), cr::Audio::kEventCapacity / 2);
  EXPECT_EQ(e.audio().events().back().object, "Obj" + std::to_string((n - 1) % 3));
}

}  // namespace
