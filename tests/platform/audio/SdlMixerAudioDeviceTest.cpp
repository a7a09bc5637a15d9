// The SDL2_mixer device on SDL's dummy audio driver (it plays in real time into
// nothing): clips, one-shots that end, loops, stop, voices that do not answer
// for later sounds, channel growth, pause and resume, the silent fallback, and
// the music played from its file on the mixer's stream (loops, one-shot end,
// a second play of it, ducking through the game's music controller).
#include <gtest/gtest.h>

#include <SDL2/SDL_mixer.h>

#include <atomic>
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

// The game's music (32 s) is streamed: nothing of it is decoded at load, and
// it plays, loops, ends and stops on the music stream like a channel's voice.
TEST(SdlMixerAudioDevice, TheMusicStreamsLoopsEndsAndStops) {
  auto d = openDummy();
  ASSERT_TRUE(d);
  int music = d->loadClip(contentDir() / "audio" / "BGSound.ogg");
  int ding = d->loadClip(contentDir() / "audio" / "Ding.ogg");
  ASSERT_GT(music, 0);
  ASSERT_GT(ding, 0);
  EXPECT_TRUE(d->streamed(music));
  EXPECT_FALSE(d->streamed(ding));

  int loop = d->play(music, true, 0.5f);
  ASSERT_GT(loop, 0);
  EXPECT_TRUE(d->streaming(loop));
  EXPECT_EQ(Mix_VolumeMusic(-1), 64);
  d->setVolume(loop, 0.25f);
  EXPECT_EQ(Mix_VolumeMusic(-1), 32);
  // Near its end a looping stream starts over rather than ending.
  ASSERT_EQ(Mix_SetMusicPosition(Mix_MusicDuration(nullptr) - 0.1), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_TRUE(d->playing(loop));
  EXPECT_LT(Mix_GetMusicPosition(nullptr), 5.0) << "started over";

  // Played again while the stream is taken: decoded whole, on a channel.
  int second = d->play(music, false, 1);
  ASSERT_GT(second, 0);
  EXPECT_FALSE(d->streaming(second));
  EXPECT_TRUE(d->playing(second));
  EXPECT_EQ(d->soundingChannels(), 1);
  d->stop(second);

  d->stop(loop);
  EXPECT_FALSE(d->playing(loop));
  EXPECT_EQ(Mix_PlayingMusic(), 0);

  // A one-shot on the stream ends by itself; its voice then never answers for
  // the next sound on the stream, nor stops it.
  int once = d->play(music, false, 1);
  ASSERT_TRUE(d->streaming(once));
  ASSERT_EQ(Mix_SetMusicPosition(Mix_MusicDuration(nullptr) - 0.1), 0);
  EXPECT_TRUE(within(2.0, [&] { return !d->playing(once); })) << "a one-shot ends by itself";
  int next = d->play(music, true, 1);
  EXPECT_NE(next, once);
  EXPECT_FALSE(d->playing(once));
  d->stop(once);
  EXPECT_TRUE(d->playing(next));

  // Held and released with every other voice, also when started in the background.
  d->pauseAll();
  EXPECT_EQ(Mix_PausedMusic(), 1);
  EXPECT_TRUE(d->playing(next));
  d->stop(next);
  int held = d->play(music, true, 1);
  EXPECT_EQ(Mix_PausedMusic(), 1);
  d->resumeAll();
  EXPECT_EQ(Mix_PausedMusic(), 0);
  EXPECT_TRUE(d->playing(held));
}

// The music controller ducks the streamed music while a voice line sounds and
// brings it back after, through the device's music volume.
TEST(SdlMixerAudioDevice, StreamedMusicDucksUnderAVoiceLine) {
  TempContent c;
  c.copyFromContent("audio/BGSound.ogg");
  writeWav(c.dir() / "audio" / "TapHere.wav", 3.0);
  c.write("scenes/S.json", R"({"objects": [
    {"name": "BGSound", "components": [
      {"type": "BgSoundController", "voiceLines": ["TapHere"], "duckedTo": 0.5, "duckSeconds": 0.1},
      {"type": "AudioSource", "loop": true, "playOnAwake": true, "volume": 0.5}]},
    {"name": "TapHere", "components": [{"type": "AudioSource"}]}]})");
  cr::EngineServices services;
  services.audio = cr::openAudioDevice({}, "dummy");
  auto* device = dynamic_cast<cr::SdlMixerAudioDevice*>(services.audio.get());
  ASSERT_NE(device, nullptr);
  auto h = boot(c.dir(), std::move(services));
  h->engine().loadSceneNow("S");
  h->step(2);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_EQ(Mix_VolumeMusic(-1), 64);
  auto* line = h->engine().find("TapHere")->getComponent<cr::AudioSource>();
  line->play();
  h->step(12);  // 0.2 s: ducked all the way
  EXPECT_EQ(Mix_VolumeMusic(-1), 32);
  line->stop();
  h->step(12);
  EXPECT_EQ(Mix_VolumeMusic(-1), 64);
  // The scene again: the old music's voice is gone, the new one has the stream.
  h->engine().loadSceneNow("S");
  h->step(1);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_EQ(device->soundingChannels(), 0) << "the music was decoded onto a channel";
}

// The mixer's lock is held by its own thread while it mixes and by a clip's
// decode on a worker; asked every frame whether voices still sound, the device
// answers without waiting for it, rightly for a sounding and an ended voice.
TEST(SdlMixerAudioDevice, WhetherVoicesSoundIsAnsweredWhileTheMixerIsHeld) {
  TempContent c;
  writeWav(c.dir() / "audio" / "short.wav", 0.05);
  writeWav(c.dir() / "audio" / "long.wav", 2.0);
  auto d = openDummy();
  ASSERT_TRUE(d);
  int music = d->loadClip(contentDir() / "audio" / "BGSound.ogg");
  int shortClip = d->loadClip(c.dir() / "audio" / "short.wav");
  int longClip = d->loadClip(c.dir() / "audio" / "long.wav");
  int stream = d->play(music, true, 1);
  int ended = d->play(shortClip, false, 1);
  ASSERT_TRUE(within(2.0, [&] { return !d->playing(ended); }));
  int sounding = d->play(longClip, true, 1);

  // The mixer's device: the one SDL audio device open in the process.
  SDL_AudioDeviceID mixer = 0;
  for (SDL_AudioDeviceID id = 1; id < 32 && !mixer; ++id)
    if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) mixer = id;
  ASSERT_NE(mixer, 0u);
  std::atomic<bool> locked{false}, answered{false}, waitedOut{false};
  std::thread holder([&] {
    SDL_LockAudioDevice(mixer);
    locked = true;
    // Let go once the answers are in, or after 5 s (the answers then waited for the lock).
    for (int i = 0; i < 500 && !answered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    waitedOut = !answered;
    SDL_UnlockAudioDevice(mixer);
  });
  while (!locked) std::this_thread::yield();
  bool streamSounds = d->playing(stream), voiceSounds = d->playing(sounding), endedSounds = d->playing(ended);
  answered = true;
  holder.join();
  EXPECT_FALSE(waitedOut) << "the answers waited for the mixer's lock";
  EXPECT_TRUE(streamSounds);
  EXPECT_TRUE(voiceSounds);
  EXPECT_FALSE(endedSounds);
  d->stop(sounding);
  d->stop(stream);
  EXPECT_FALSE(d->playing(sounding));
  EXPECT_FALSE(d->playing(stream));
}
