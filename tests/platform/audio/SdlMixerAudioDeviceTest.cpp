// The SDL2_mixer device on SDL's dummy audio driver (it plays in real time into
// nothing): clips, one-shots that end, loops, stop, voices that do not answer
// for later sounds, channel growth, pause and resume, and the silent fallback.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "platform/audio/AudioSource.h"
#include "platform/backends/sdl/SdlMixerAudioDevice.h"
#include "platform/core/Engine.h"
#include "support/Fixture.h"

using namespace crtest;

namespace {

// A mono 16-bit tone of `seconds`.
void writeWav(const std::filesystem::path& file, double seconds) {
  const int rate = 22050;
  const int n = static_cast<int>(seconds * rate);
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + n * 2);
  out.write("WAVEfmt ", 8);
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  out.write("data", 4);
  u32(n * 2);
  for (int i = 0; i < n; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.05))));
}

template <class F>
bool within(double seconds, F&& cond) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return cond();
}

std::unique_ptr<cr::SdlMixerAudioDevice> openDummy() {
  std::string error;
  auto d = cr::SdlMixerAudioDevice::open("dummy", &error);
  EXPECT_TRUE(d) << error;
  return d;
}

}  // namespace

TEST(SdlMixerAudioDevice, ClipsOneShotsLoopsAndStop) {
  TempContent c;
  writeWav(c.dir() / "audio" / "short.wav", 0.1);
  writeWav(c.dir() / "audio" / "long.wav", 2.0);
  c.write("audio/broken.wav", "RIFF? not a sound");
  auto d = openDummy();
  ASSERT_TRUE(d);
  int shortClip = d->loadClip(c.dir() / "audio" / "short.wav");
  int longClip = d->loadClip(c.dir() / "audio" / "long.wav");
  EXPECT_GT(shortClip, 0);
  EXPECT_GT(longClip, 0);
  EXPECT_EQ(d->loadClip(c.dir() / "audio" / "broken.wav"), 0);
  EXPECT_EQ(d->loadClip(c.dir() / "audio" / "missing.wav"), 0);
  EXPECT_EQ(d->play(0, false, 1), 0);
  EXPECT_EQ(d->play(99, false, 1), 0);

  int once = d->play(shortClip, false, 1);
  ASSERT_GT(once, 0);
  EXPECT_TRUE(d->playing(once));
  EXPECT_TRUE(within(2.0, [&] { return !d->playing(once); })) << "a one-shot ends by itself";

  int loop = d->play(shortClip, true, 0.5f);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(d->playing(loop)) << "a loop outlasts its clip";
  d->stop(loop);
  EXPECT_FALSE(d->playing(loop));
  d->stop(loop);  // twice is harmless

  // A finished voice never answers for a later sound on its channel.
  int first = d->play(longClip, false, 1);
  d->stop(first);
  int second = d->play(longClip, false, 1);
  EXPECT_NE(first, second);
  d->stop(first);
  EXPECT_TRUE(d->playing(second));
  d->stop(second);
}

TEST(SdlMixerAudioDevice, MoreSoundsThanChannelsAndPauseResume) {
  TempContent c;
  writeWav(c.dir() / "audio" / "long.wav", 2.0);
  writeWav(c.dir() / "audio" / "short.wav", 0.15);
  auto d = openDummy();
  ASSERT_TRUE(d);
  int longClip = d->loadClip(c.dir() / "audio" / "long.wav");
  int start = d->channelCount();
  std::vector<int> voices;
  for (int i = 0; i < start + 4; ++i) voices.push_back(d->play(longClip, false, 1));
  EXPECT_GT(d->channelCount(), start);
  for (int v : voices) EXPECT_TRUE(v > 0 && d->playing(v));
  for (int v : voices) d->stop(v);

  // A paused one-shot keeps its place and finishes after resume.
  int shortClip = d->loadClip(c.dir() / "audio" / "short.wav");
  int v = d->play(shortClip, false, 1);
  d->pauseAll();
  EXPECT_TRUE(d->paused());
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_TRUE(d->playing(v)) << "held while paused";
  int later = d->play(shortClip, false, 1);  // started in the background: waits too
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_TRUE(d->playing(later));
  d->resumeAll();
  EXPECT_TRUE(within(2.0, [&] { return !d->playing(v) && !d->playing(later); }));
}

TEST(SdlMixerAudioDevice, OnlyOneOpensAndAFailedOpenGivesSilence) {
  {
    auto d = openDummy();
    ASSERT_TRUE(d);
    std::string error;
    EXPECT_EQ(cr::SdlMixerAudioDevice::open("dummy", &error), nullptr);
    EXPECT_NE(error.find("already open"), std::string::npos) << error;
  }
  std::string warned;
  auto fallback = cr::openAudioDevice([&](const std::string& w) { warned = w; }, "no-such-driver");
  ASSERT_TRUE(fallback);
  EXPECT_NE(dynamic_cast<cr::SilentAudioDevice*>(fallback.get()), nullptr);
  EXPECT_NE(warned.find("runs without sound"), std::string::npos) << warned;
  // The mixer can open again after a failed attempt.
  auto again = cr::openAudioDevice({}, "dummy");
  EXPECT_NE(dynamic_cast<cr::SdlMixerAudioDevice*>(again.get()), nullptr);
}

TEST(SdlMixerAudioDevice, SourcesPlayThroughItAndRestartFromTheStart) {
  TempContent c;
  writeWav(c.dir() / "audio" / "Ding.wav", 2.0);
  c.write("scenes/S.json", R"({"objects": [{"name": "Ding", "components": [{"type": "AudioSource"}]}]})");
  cr::EngineServices services;
  services.audio = cr::openAudioDevice({}, "dummy");
  auto* device = dynamic_cast<cr::SdlMixerAudioDevice*>(services.audio.get());
  ASSERT_NE(device, nullptr);
  auto h = boot(c.dir(), std::move(services));
  h->engine().loadSceneNow("S");
  auto* src = h->engine().find("Ding")->getComponent<cr::AudioSource>();
  src->play();
  EXPECT_TRUE(src->isPlaying());
  src->play();  // restarts: one voice, not two
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(device->soundingChannels(), 1);
  src->stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(h->engine().audio().playCount("Ding"), 2);
}
