// The music ducks under the voice lines: on the real main menu, while
// "letsplay" (a voice line) sounds, the music's volume is a third of its own;
// once the line has ended it comes back; an effect ("click") leaves it alone.
#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "shell/BgSoundController.h"
#include "support/Fixture.h"
#include "platform/core/Persistent.h"

TEST(MusicDucking, TheMusicGoesDownToAThirdWhileAVoiceLineSoundsAndComesBackAfter) {
  auto run = crtest::boot(crtest::contentDir());
  cr::Engine& e = run->engine();
  e.loadSceneNow("MainMenu");
  run->step(5);
  cr::BgSoundController* kept = cr::keptInstance<cr::BgSoundController>(e);
  ASSERT_NE(kept, nullptr);
  auto& music = *kept->object().getComponent<cr::AudioSource>();
  const float full = music.volume;
  ASSERT_GT(full, 0);
  ASSERT_TRUE(music.isPlaying());

  auto source = [&](const char* name) { return e.find(name)->getComponent<cr::AudioSource>(); };
  source("click")->play();
  run->step(20);
  EXPECT_FLOAT_EQ(music.volume, full) << "an effect does not duck the music";

  source("letsplay")->play();
  run->step(20);  // a third of a second: ducked
  ASSERT_TRUE(e.audio().isPlaying("letsplay"));
  EXPECT_NEAR(music.volume, full / 3, 1e-4f);
  EXPECT_TRUE(kept->ducked());
  ASSERT_TRUE(run->runUntil([&] { return !e.audio().isPlaying("letsplay"); }, 60 * 5)) << "the line ends";
  run->step(20);
  EXPECT_FLOAT_EQ(music.volume, full) << "back once the line has ended";
  EXPECT_TRUE(music.isPlaying());
}
