// The headless sound device keeps time: clip lengths read from the files'
// headers, one-shots that end once their length has passed, loops that play
// until stopped, overlaps, restarts, pause, and the sound record (plays, stops
// and ends with their game time) that tests and the trace read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/Trace.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLength.h"
#include "platform/core/Engine.h"
#include "support/Fixture.h"

using namespace crtest;
using cr::SoundEvent;

namespace {

// Binary mode keeps the bytes as stored, so offsets into a clip stay exact. A file that cannot be
// opened gives an empty string, not an error.
std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Builds a 44-byte header followed by 16-bit PCM silence. `samples` counts per channel: 11025
// stereo samples make 11025 * 2 * 2 = 44100 data bytes, which at 22050 * 2 * 2 = 88200 bytes a
// second last 0.5 s. Integers are copied as the host holds them, so the result is a valid WAV on a
// little-endian machine.
std::string wavBytes(int rate, int channels, int samples) {
  std::string s;
  auto u32 = [&](uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); };
  uint32_t data = static_cast<uint32_t>(samples * channels * 2);
  s += "RIFF";
  u32(36 + data);
  s += "WAVEfmt ";
  u32(16), u16(1), u16(static_cast<uint16_t>(channels)), u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * channels * 2)), u16(static_cast<uint16_t>(channels * 2)), u16(16);
  s += "data";
  u32(data);
  s.append(data, '\0');
  return s;
}

TEST(ClipLength, EveryShippedClipAgreesWithItsDecodedLength) {
  // Decoded lengths of the shipped clips (sox), to the sample.
  struct Clip {
    const char* name;
    double seconds;
  };
  for (Clip c : {Clip{"Ice scapper", 1.6}, Clip{"BGSound", 32.0}, Clip{"Click", 0.1}, Clip{"task", 0.875011},
                 Clip{"A1", 1.355193}, Clip{"A13", 1.118866}, Clip{"Pouring", 2.6}, Clip{"eating", 0.195011}}) {
    auto s = cr::clipSeconds(contentDir() / "audio" / (std::string(c.name) + ".ogg"));
    ASSERT_TRUE(s) << c.name;
    // At 44.1 kHz a sample lasts about 2.3e-5 s, so this tolerance would catch a length that is
    // one sample off.
    EXPECT_NEAR(*s, c.seconds, 1e-5) << c.name;
  }
}

TEST(ClipLength, ReadsWavAndRefusesWhatIsNotAWholeClip) {
  std::string ogg = readAll(contentDir() / "audio" / "Ice scapper.ogg");
  // The slices and the byte flip below reach up to offset 58; an unread or empty clip must stop
  // the test here.
  ASSERT_GT(ogg.size(), 200u);
  // A false page at the end (no valid checksum) claiming a huge length is not believed.
  std::string fakeTail = ogg + std::string("OggS\0\x04", 6) + std::string(8, '\x7f') + ogg.substr(14, 4) +
                         std::string(
                             "\x09\0\0\0"
                             "\0\0\0\0"
                             "\x01\x05",
                             10) +
                         "xxxxx";
  std::string badId = ogg;
  // The page header takes 27 bytes plus one segment entry, and the packet's type byte sits at 28,
  // so 29 is the "v". Flipping 0x20 turns it into "V", which spoils the codec name and the page's
  // checksum together.
  badId[29] ^= 0x20;  // "vorbis" in the identification header
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<double> seconds;
  };
  // The cut wav still declares 16000 data bytes, but 4000 remain; at 16000 bytes a second that is
  // 0.25 s, so the bytes present count, not the declared size. A lone identification page is a
  // recognised stream with no audio yet, hence 0.0 rather than no value.
  const Case cases[] = {
      {"a 16-bit stereo wav", wavBytes(22050, 2, 11025), 0.5},
      {"a mono wav", wavBytes(8000, 1, 24000), 3.0},
      {"a wav cut short", wavBytes(8000, 1, 8000).substr(0, 44 + 4000), 0.25},
      {"a false page after the stream", fakeTail, 1.6},
      {"the header's checksum broken", badId, std::nullopt},
      {"the identification page alone", ogg.substr(0, 58), 0.0},
      {"text", "RIFF? not a sound", std::nullopt},
      {"nothing", "", std::nullopt},
  };
  for (const Case& c : cases) {
    auto s = cr::clipSecondsOf(c.bytes);
    // Once both sides agree on having a value, `*c.seconds` below is sound to read whenever `s`
    // holds one.
    ASSERT_EQ(s.has_value(), c.seconds.has_value()) << c.what;
    if (s) {
      EXPECT_NEAR(*s, *c.seconds, 1e-5) << c.what;
    }
  }
  EXPECT_FALSE(cr::clipSeconds(contentDir() / "audio" / "no such clip.ogg"));
}

class SilentDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c.copyFromContent("audio/Ice scapper.ogg");
    c.copyFromContent("audio/Click.ogg");
    c.write("audio/Broken.ogg", "OggS but nothing more");
    // A source without a "clip" plays the one named after its object. Two objects share the 1.6 s
    // clip so that their voices can overlap while their events stay apart, since events are told
    // apart by object.
    c.write("scenes/S.json", R"({"objects": [
      {"name": "Ice scapper", "components": [{"type": "AudioSource"}]},
      {"name": "Scrape too", "components": [{"type": "AudioSource", "clip": "Ice scapper"}]},
      {"name": "Loop", "components": [{"type": "AudioSource", "clip": "Click", "loop": true}]},
      {"name": "Broken", "components": [{"type": "AudioSource"}]}
    ]})");
    h = boot(c.dir());
    h->engine().loadSceneNow("S");
    h->step();
  }
  // Takes the name of an object in the scene above; the lookup is dereferenced directly. This and
  // the helpers below go through `h`, so they are out of reach once a test has reset it.
  cr::AudioSource& src(const char* name) { return *h->engine().find(name)->getComponent<cr::AudioSource>(); }
  cr::Audio& audio() { return h->engine().audio(); }
  double now() { return h->engine().time().time; }
  // Returns copies in recorded order, so a result is a snapshot: events recorded later do not show
  // up in it.
  std::vector<SoundEvent> events(SoundEvent::Kind kind, const std::string& object) {
    std::vector<SoundEvent> out;
    for (auto& e : audio().events())
      if (e.kind == kind && e.object == object) out.push_back(e);
    return out;
  }

  TempContent c;
  // Declared after the temporary content and so destroyed before it: the engine goes while the
  // content it was booted on still exists.
  std::unique_ptr<cr::HeadlessRunner> h;
};

TEST_F(SilentDeviceTest, AOneShotPlaysForItsLengthAndOverlapsAnother) {
  src("Ice scapper").play();
  // No frame has run since the play, so this is exactly the time the Play event carries; the check
  // below can compare with plain equality.
  const double start = now();
  h->step(48);
  src("Scrape too").play();  // the same clip, half-way through the first
  h->step(47);
  EXPECT_TRUE(src("Ice scapper").isPlaying()) << "1.6 s clip, 95 frames in";
  EXPECT_TRUE(audio().isPlaying("Ice scapper"));
  h->step(1);
  EXPECT_FALSE(src("Ice scapper").isPlaying()) << "ended after 96 frames";
  EXPECT_FALSE(audio().isPlaying("Ice scapper"));
  EXPECT_TRUE(src("Scrape too").isPlaying()) << "the overlapping one plays on";
  auto ends = events(SoundEvent::End, "Ice scapper");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_NEAR(ends[0].time - start, 1.6, 1e-9);
  EXPECT_EQ(events(SoundEvent::Play, "Ice scapper")[0].time, start);
  // The second voice began at frame 48 and needs 96 frames, so it ends at frame 48 + 96 = 144,
  // which is where this step arrives.
  h->step(48);
  EXPECT_FALSE(src("Scrape too").isPlaying());
  EXPECT_TRUE(events(SoundEvent::Stop, "Ice scapper").empty()) << "it ran out; nothing stopped it";
}

TEST_F(SilentDeviceTest, ALoopPlaysUntilStoppedAndAStopOfSilenceIsMarked) {
  src("Loop").play();
  h->runGameSeconds(5);  // fifty lengths of its clip
  EXPECT_TRUE(src("Loop").isPlaying());
  src("Loop").stop();
  EXPECT_FALSE(src("Loop").isPlaying());
  src("Loop").stop();  // already silent
  auto stops = events(SoundEvent::Stop, "Loop");
  ASSERT_EQ(stops.size(), 2u);
  // A stop is recorded whether or not anything was sounding; `silenced` tells the two apart. A
  // stopped loop gets a Stop and no End.
  EXPECT_TRUE(stops[0].silenced);
  EXPECT_NEAR(stops[0].time, now(), 1e-9);
  EXPECT_FALSE(stops[1].silenced);
  EXPECT_TRUE(events(SoundEvent::End, "Loop").empty());
}

TEST_F(SilentDeviceTest, ARestartOrADisabledSourceEndsTheEarlierVoice) {
  src("Ice scapper").play();
  h->step(60);
  src("Ice scapper").play();  // from its start again
  // A replaced voice is recorded as an End, though it had run just 60 of its 96 frames.
  EXPECT_EQ(events(SoundEvent::End, "Ice scapper").size(), 1u);
  h->step(60);
  EXPECT_TRUE(src("Ice scapper").isPlaying()) << "the restart has its whole length";
  h->engine().find("Ice scapper")->setActive(false);
  EXPECT_EQ(events(SoundEvent::End, "Ice scapper").size(), 2u);
  EXPECT_FALSE(audio().isPlaying("Ice scapper"));
  // Passes the point where the restarted voice would have run out, 36 frames after it was
  // disabled, to show that no second End follows.
  h->step(60);
  EXPECT_EQ(events(SoundEvent::End, "Ice scapper").size(), 2u) << "a voice ends once";
}

TEST_F(SilentDeviceTest, APausedDeviceHoldsItsVoices) {
  src("Ice scapper").play();
  h->step(30);
  audio().pauseAll();
  h->step(300);
  EXPECT_TRUE(src("Ice scapper").isPlaying());
  audio().resumeAll();
  // 30 frames before the pause and 65 after make 95 of the clip's 96; the 300 held frames count
  // for nothing.
  h->step(65);
  EXPECT_TRUE(src("Ice scapper").isPlaying());
  h->step(1);
  EXPECT_FALSE(src("Ice scapper").isPlaying());
}

TEST_F(SilentDeviceTest, AnUnreadableClipIsWarnedOnceAndNeverPlays) {
  src("Broken").play();
  src("Broken").play();
  EXPECT_FALSE(src("Broken").isPlaying());
  EXPECT_EQ(h->log().count("sound clip 'Broken' is missing or unreadable"), 1);
  EXPECT_EQ(audio().playCount("Broken"), 2) << "the game asked twice";
}

TEST_F(SilentDeviceTest, ALanguagesClipsThatArriveLaterPlayFromThenOnAndTheListenerHearsEachChoice) {
  // The web page fetches a language's clips when the language is chosen: until they are
  // there the line plays in English, then in the language, under the same object name.
  std::vector<std::string> heard;
  audio().onVoiceLanguage([&](const std::string& code) { heard.push_back(code); });
  // The unchecked cast relies on the fixture booting without an audio service of its own, which
  // leaves the engine on the silent device.
  auto& device = static_cast<cr::SilentAudioDevice&>(audio().device());
  audio().setVoiceLanguage("de");
  audio().setVoiceLanguage("de");  // no change: not heard again
  EXPECT_NEAR(device.clipSeconds(audio().clip("Ice scapper")), 1.6, 1e-9) << "English until the clips come";
  std::filesystem::create_directories(c.dir() / "audio/de");
  // The 0.1 s click under the other clip's name: the length alone then tells which file was
  // picked.
  std::filesystem::copy_file(c.dir() / "audio/Click.ogg", c.dir() / "audio/de/Ice scapper.ogg");
  EXPECT_NEAR(device.clipSeconds(audio().clip("Ice scapper")), 1.6, 1e-9) << "looked up once per language";
  // Makes the next lookup search the files again; the language itself is unchanged, so the
  // listener is not called.
  audio().voiceFilesAdded();
  EXPECT_NEAR(device.clipSeconds(audio().clip("Ice scapper")), 0.1, 1e-9) << "the German clip now";
  src("Ice scapper").play();
  EXPECT_EQ(audio().events().back().object, "Ice scapper");
  audio().setVoiceLanguage("");
  EXPECT_NEAR(device.clipSeconds(audio().clip("Ice scapper")), 1.6, 1e-9) << "English again";
  EXPECT_EQ(heard, (std::vector<std::string>{"", "de", ""})) << "the language of the moment first, then each change";
}

TEST_F(SilentDeviceTest, TheTraceWritesPlaysAndTheStopsThatSilencedASound) {
  auto file = c.dir() / "trace.tsv";
  {
    cr::app::Trace trace;
    std::string error;
    ASSERT_TRUE(trace.open(file.string(), error)) << error;
    trace.attach(h->engine());
    src("Loop").play();
    h->step(3);
    src("Loop").stop();
    src("Loop").stop();  // nothing sounding: no line
    src("Ice scapper").play();
    h->step(100);  // runs out: no line
    // A closing mark: as the last expected line, it shows that neither the clip running out nor
    // the engine's teardown wrote anything more.
    trace.write(h->engine(), "log", "end");
    h.reset();  // the engine goes first: it holds the trace's listeners
  }
  std::istringstream in(readAll(file));
  std::vector<std::string> kinds;
  // Drops the first two tab-separated columns and keeps the rest, so "a\tb\tsound\tLoop" becomes
  // "sound\tLoop". A line with fewer than two tabs would be kept whole, because npos + 1 wraps to
  // 0.
  for (std::string l; std::getline(in, l);) kinds.push_back(l.substr(l.find('\t', l.find('\t') + 1) + 1));
  EXPECT_EQ(kinds, (std::vector<std::string>{"sound\tLoop", "sound\tLoop stopped", "sound\tIce scapper", "log\tend"}));
}

}  // namespace
