// The machine step of the real workshop scene, driven by pointer events: the
// on button, the cooling steps, offering and pouring each ingredient, and the
// hand-over to the process controller.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "machine/WorkshopDriver.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tween.h"
#include "shell/MakingItemsDrag.h"

using namespace cr;
using namespace workshoptest;

namespace {

constexpr double kFrame = 1.0 / kFps;
// Timed checks may be off by one frame either way. The extra 1e-6 absorbs rounding, so an event
// exactly one frame off still passes.
constexpr double kSlack = kFrame + 1e-6;  // events land on frame boundaries

const std::string& spriteName(SpriteRenderer& r) {
  // The function returns a reference, so the empty name must outlive the call. A plain local would
  // leave the caller with a dangling reference when no sprite is set.
  static const std::string none;
  return r.sprite ? r.sprite->name : none;
}

TEST(MachineTest, ThreeCoolingStepsThenTheFirstOfferAboutEightSecondsAfterTheButton) {
  Workshop w;
  // The trailing blank belongs to the object's name. The path is split only at slashes and each
  // part must match exactly, so trimming it makes the lookup throw.
  SceneObject& milk = w.mp("Ingredients/Milk ");
  const float restY = milk.position().y;
  SpriteRenderer& display = w.sprite("MakingProcessPopup/Machine/MachineTemperature");
  EXPECT_EQ(spriteName(display), "machine/temp_0");

  w.switchOn();
  const double on = w.now() - kFrame;  // the press's frame
  EXPECT_EQ(w.audio().playCount("Ding"), 1);
  EXPECT_EQ(spriteName(w.sprite("MakingProcessPopup/Machine/BtnMachineOn")), "machine/button_off");

  // One temperature sprite and one light per 2 s.
  const char* sprites[] = {"machine/temp_1", "machine/temp_2", "machine/temp_3"};
  // Step 1, for example, must come 4 s after the press, show temp_2, and leave Light1 and Light2
  // off with only Light3 on, since l > step holds for l = 2 alone.
  for (int step = 0; step < 3; ++step) {
    w.until([&] { return w.machine().machineItem == step + 1; }, 2.5, "cooling step");
    EXPECT_NEAR(w.now() - on, 2.0 * (step + 1), kSlack) << "step " << step;
    EXPECT_EQ(spriteName(display), sprites[step]);
    for (int l = 0; l < 3; ++l)
      EXPECT_EQ(w.mp("Machine/Light" + std::to_string(l + 1)).activeSelf(), l > step) << "light " << l;
    EXPECT_EQ(milk.position().y, restY) << "nothing is offered while cooling";
  }
  // The fourth check finds the frost opaque: the first ingredient starts to come, no fourth step.
  w.until([&] { return milk.position().y != restY; }, 2.5, "the first ingredient moving");
  // Four checks at 2 s each make 8 s. The counter stays at 3 because the fourth check starts the
  // offer instead of another cooling step.
  EXPECT_NEAR(w.now() - on, 8.0, kSlack);
  EXPECT_EQ(w.machine().machineItem, 3);
  EXPECT_EQ(w.sprite("MakingProcessPopup/Machine/MachineCold").color, Color::white());
  // It arrives at y -3.35 after 1.5 s, and only then can it be pressed.
  EXPECT_FALSE(w.colliderOn(milk));
  w.until([&] { return w.colliderOn(milk); }, 2, "the milk on offer");
  // 8 s until the milk moves plus 1.5 s of travel.
  EXPECT_NEAR(w.now() - on, 9.5, kSlack);
  EXPECT_EQ(milk.position().y, IceCreamMaking::kOfferY);
}

TEST(MachineTest, TheButtonWorksOnceAndPressesElsewhereDoNothing) {
  Workshop w;
  // A press beside the button (on the machine's front) starts nothing.
  w.tap(Workshop::kButton + Vec3{-1.2f, 0, 0});
  // Longer than the 2 s to the first cooling step, so a machine started by mistake would already
  // show machineItem 1.
  w.seconds(3);
  EXPECT_EQ(w.audio().playCount("Ding"), 0);
  EXPECT_EQ(w.machine().machineItem, 0);

  w.switchOn();
  w.seconds(1);
  w.switchOn();  // while cooling
  // The first offer is complete 9.5 s after the first press. This wait brings the clock to about
  // 13 s, so the third press meets an ingredient that can already be dragged.
  w.seconds(12);
  w.switchOn();  // with the first ingredient on offer
  w.seconds(1);
  EXPECT_EQ(w.audio().playCount("Ding"), 1);
  EXPECT_EQ(w.machine().machineItem, 3);
  EXPECT_FALSE(w.colliderOn(w.mp("Machine/BtnMachineOn")));
  EXPECT_TRUE(w.colliderOn(w.mp("Ingredients/Milk ")));
  EXPECT_FALSE(w.colliderOn(w.mp("Ingredients/Sugar"))) << "one ingredient at a time";
}

TEST(MachineTest, AnOpaqueFrostOffersTheFirstIngredientAfterTwoSecondsWithoutSteps) {
  Workshop w;
  // With the frost opaque before the start, the first check at 2 s goes straight to the offer. The
  // counter, display and lights therefore keep their starting state.
  w.sprite("MakingProcessPopup/Machine/MachineCold").color = Color::white();
  SceneObject& milk = w.mp("Ingredients/Milk ");
  const float restY = milk.position().y;
  w.switchOn();
  const double on = w.now() - kFrame;
  w.until([&] { return milk.position().y != restY; }, 3, "the first ingredient moving");
  EXPECT_NEAR(w.now() - on, 2.0, kSlack);
  EXPECT_EQ(w.machine().machineItem, 0);
  EXPECT_EQ(spriteName(w.sprite("MakingProcessPopup/Machine/MachineTemperature")), "machine/temp_0");
  for (int l = 1; l <= 3; ++l) EXPECT_TRUE(w.mp("Machine/Light" + std::to_string(l)).activeSelf());
}

// One ingredient's way from the take to the next offer, measured from the frame
// in which the machine took it (that frame's game time already counts).
struct PourCase {
  const char* ingredient;  // scene object, in offer order
  // The new name is set on the scene object after it has been looked up by `ingredient`, so the
  // lookup must still use the old one.
  const char* renameTo;    // nullptr: keep the name
  // Seconds since the take. In each row the stream runs for 2 s and the put-away comes 2.5 s after
  // it stops: 1.7, 3.7, 6.2 for milk and 1.2, 3.2, 5.7 for sugar.
  double pourStarts, streamStops, nextStep;
  float pourDegrees;
  Vec3 pourPosition;
  const char* sound;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// PourCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const PourCase& c, std::ostream* os) { *os << '"' << (c.renameTo ? c.renameTo : c.ingredient) << '"'; }

class PourTimeline : public ::testing::TestWithParam<PourCase> {};

TEST_P(PourTimeline, TakesTipsPoursAndPutsAway) {
  const PourCase& c = GetParam();
  Workshop w;
  SceneObject& item = w.mp(std::string("Ingredients/") + c.ingredient);
  // Renamed before the machine starts, so the whole run sees the new name. `item` is a reference
  // to the object and stays usable.
  if (c.renameTo) item.setName(c.renameTo);
  w.switchOn();
  // Pour what comes before it.
  while (w.waitForOffer() && w.offered() != &item) {
    // pourOffered returns once the ingredient is taken, but the list shrinks only when it is put
    // away. Without the wait below, the loop would look at the same ingredient again.
    size_t left = w.machine().makingIngredients.size();
    w.pourOffered();
    w.until([&] { return w.machine().makingIngredients.size() < left; }, 8, "put away");
  }
  // The loop also ends when waiting for an offer times out, and then the ingredient on offer may
  // be another one or none.
  ASSERT_EQ(w.offered(), &item);
  // pouredItems shrinks with each put-away, so this is the number still to be put away, this
  // ingredient included: 3 for milk, 2 for sugar, 1 for vanilla.
  const int pouredBefore = static_cast<int>(w.machineTrigger().pouredItems.size());
  // Fetched now because the list has shrunk by the time the bowl's final scale is checked.
  Ref<SceneObject> bowl = w.machineTrigger().pouredItems.front();
  ParticleSystem& stream = *item.child(0)->getComponent<ParticleSystem>();
  // Sounds are compared with a starting count because milk and vanilla share "Pouring": when
  // vanilla's turn comes, milk has already played it.
  const int soundsBefore = w.audio().playCount(c.sound);
  const int praisedBefore = w.praises();

  // Drag it up to the pan; the machine takes it while the pointer is still down.
  Vec3 from = item.position();
  // The drag is done by hand here instead of with pourOffered, because the exact frame of the take
  // is needed as the zero point for all later times.
  w.press(from);
  std::optional<double> taken;
  // The pointer reaches the pan in 20 moves (i = 10 is halfway) and is held there for up to 10
  // more frames, since the fraction is capped at 1.
  for (int i = 1; i <= 30 && !taken; ++i) {
    w.run().moveWorld(lerp(from, Workshop::kPan, std::min(1.0f, i / 20.0f)));
    w.frames(1);
    // The machine removes the drag component when it takes an ingredient, so its absence marks the
    // take. The clock has already moved past that frame, hence the subtraction.
    if (!item.getComponent<MakingItemsDrag>()) taken = w.now() - kFrame;
  }
  ASSERT_TRUE(taken) << "the machine never took " << c.ingredient;
  w.release();
  EXPECT_EQ(w.audio().playCount(c.sound), soundsBefore) << "silent until it pours";
  EXPECT_EQ(w.praises(), praisedBefore) << "no praise for the take";
  EXPECT_FALSE(w.colliderOn(item));
  EXPECT_EQ(w.sprite("Indicator").color, Color::clear());
  // Gives a put-back caused by the release time to show before the position is compared.
  w.frames(2);
  EXPECT_NE(item.position(), from) << "released after the take, it is not put back";

  w.until([&] { return stream.isPlaying(); }, 3, "the pour");
  EXPECT_NEAR(w.now() - *taken, c.pourStarts, kSlack);
  EXPECT_EQ(w.audio().playCount(c.sound), soundsBefore + 1);
  EXPECT_EQ(w.lastEvent(SoundEvent::Play, c.sound), w.now()) << "the sound starts with the stream";
  EXPECT_NEAR(item.rotation(), c.pourDegrees, 1e-3f);
  EXPECT_NEAR(item.position().x, c.pourPosition.x, 1e-4f);
  EXPECT_NEAR(item.position().y, c.pourPosition.y, 1e-4f);
  EXPECT_LT(bowl->localScale().x, 0.05f);

  w.until([&] { return !stream.isPlaying(); }, 3, "the stream stopping");
  EXPECT_NEAR(w.now() - *taken, c.streamStops, kSlack);
  EXPECT_GT(bowl->localScale().x, 0.5f) << "the bowl's content grows while it pours";

  // The shrinking list marks the put-away. The cast keeps the comparison between unsigned values.
  w.until([&] { return w.machineTrigger().pouredItems.size() < static_cast<size_t>(pouredBefore); }, 4,
          "the ingredient put away");
  EXPECT_NEAR(w.now() - *taken, c.nextStep, kSlack);
  EXPECT_EQ(item.position(), (Vec3{-5.37f, 1.13f, 0}));
  EXPECT_EQ(item.rotation(), 0.0f);
  EXPECT_TRUE(item.activeSelf()) << "put-away ingredients stay";
  EXPECT_EQ(bowl->localScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(w.praises(), praisedBefore + 1) << "one praise per ingredient put away";
  EXPECT_EQ(w.lastPraise(), w.now()) << "praised in the frame it is put away";
  const double voiceAt = w.now();
  // Earlier praises have played their jingles too, so the expected total is 1 for milk (4 - 3), 2
  // for sugar and 3 for vanilla.
  w.until([&] { return w.audio().playCount("task") == 4 - pouredBefore; }, 4, "the praise's jingle");
  EXPECT_GT(w.lastEvent(SoundEvent::Play, "task"), voiceAt) << "the jingle follows the voice";
}

INSTANTIATE_TEST_SUITE_P(Ingredients, PourTimeline,
                         ::testing::Values(PourCase{"Milk ", nullptr, 1.7, 3.7, 6.2, 102, {0.88f, 1.98f, 0}, "Pouring"},
                                           PourCase{"Milk ", "Milk", 1.7, 3.7, 6.2, 102, {1.57f, 1.13f, 0}, "Pouring"},
                                           PourCase{"Sugar", nullptr, 1.2, 3.2, 5.7, 65, {1.57f, 1.13f, 0}, "Candies"},
                                           PourCase{"Vanilla", nullptr, 1.7, 3.7, 6.2, 102, {1.57f, 1.13f, 0}, "Pouring"}),
                         [](const auto& test) {
                           // GoogleTest needs unique test names without blanks. "Milk " and the
                           // renamed "Milk" would differ only by the blank, so the first gets a
                           // name of its own.
                           std::string n = test.param.renameTo ? test.param.renameTo : test.param.ingredient;
                           if (n == "Milk ") return std::string("MilkWithTrailingBlank");
                           return n;
                         });

TEST(MachineTest, AnIngredientReleasedOutsideTheMachineGoesBackAndCanBeTriedAgain) {
  Workshop w;
  w.switchOn();
  ASSERT_TRUE(w.waitForOffer());
  SceneObject& milk = *w.offered();
  SpriteRenderer& sprite = *milk.getComponent<SpriteRenderer>();
  const Vec3 offeredAt = milk.position();
  // Lets the pulse move the colour away from white, so that the return to white during the drag
  // means something.
  w.seconds(0.5);
  EXPECT_NE(sprite.color, Color::white()) << "pulsing while on offer";

  w.press(offeredAt);
  w.dragTo(offeredAt, {3.0f, -6.0f, 0});
  EXPECT_EQ(sprite.color, Color::white());
  w.release();
  EXPECT_EQ(milk.position(), offeredAt);
  EXPECT_TRUE(milk.getComponent<MakingItemsDrag>());
  w.seconds(0.5);
  EXPECT_NE(sprite.color, Color::white()) << "pulsing again";

  // Grips the milk at its current position, so this also relies on the release having put it back.
  w.pourOffered();
  EXPECT_FALSE(milk.getComponent<MakingItemsDrag>()) << "the second try is taken";
}

TEST(MachineTest, TheCapFliesOffOnlyFromIngredientsThatHaveOne) {
  Workshop w;
  SceneObject& milk = w.mp("Ingredients/Milk ");
  // Held by its own reference because the cap soon stops being a child of the milk and could no
  // longer be reached by index.
  Ref<SceneObject> cap = milk.child(1);
  ASSERT_TRUE(cap);
  w.switchOn();
  ASSERT_TRUE(w.waitForOffer());
  w.until([&] { return cap->parent() != &milk; }, 1, "the cap let go");
  EXPECT_NEAR(cap->position().y, IceCreamMaking::kCapY, 1e-4f);
  EXPECT_EQ(cap->parent(), milk.parent()) << "let go at the ingredient's level, so it hides with the process stage";
  // The child left over is the stream, which the pour reads as child 0.
  EXPECT_EQ(milk.childCount(), 1u);
  w.pourAll();
  EXPECT_EQ(w.mp("Ingredients/Sugar").childCount(), 1u) << "the sugar has no cap and keeps its stream";
  EXPECT_EQ(w.mp("Ingredients/Vanilla").childCount(), 1u);
}

TEST(MachineTest, AfterTheLastIngredientTheProcessStartsOnceAndTheMachineTakesNoMore) {
  Workshop w;
  EXPECT_FALSE(w.process().enabled());
  w.machineStep();
  EXPECT_EQ(w.log().count("Done"), 1);
  EXPECT_TRUE(w.process().enabled());
  EXPECT_TRUE(w.machine().makingIngredients.empty());
  EXPECT_TRUE(w.machineTrigger().pouredItems.empty());
  w.frames(1);
  // Checks that the component itself is gone. colliderOn would also be false for a collider that
  // is merely disabled.
  EXPECT_EQ(w.collider(w.mp("Machine")), nullptr) << "the machine's trigger is gone";
  // The process start-up slides the mixture in.
  w.seconds(1.6);
  EXPECT_EQ(w.mp("Mixture/Mixture0").position().x, 0.0f);
  w.seconds(3);
  EXPECT_EQ(w.log().count("Done"), 1);
}

// The random praise, the machine's and the process's alike: one of the thirteen
// voices "A1" to "A13" and one of the four "hit" effects, each drawn evenly; the
// "task" jingle follows each voice.
TEST(Praise, OneOfThirteenVoicesAndOneOfFourEffects) {
  Workshop w;
  struct Owner {
    const char* name;
    std::function<void()> praise;
  };
  const Owner owners[] = {{"the machine", [&] { w.machine().randomSound(); }},
                          {"the process", [&] { w.process().randomSound(); }}};
  std::vector<ParticleSystem*> hits;
  for (int j = 1; j <= 4; ++j) hits.push_back(w.at("Effects/hit" + std::to_string(j)).getComponent<ParticleSystem>());
  for (const Owner& o : owners) {
    SCOPED_TRACE(o.name);
    // 520 is 13 x 40 and 4 x 130, so an even draw gives 40 plays per voice and 130 per effect. The
    // limits below let a voice count from 21 to 59 and an effect from 87 to 172.
    const int n = 520;
    std::map<std::string, int> voices;
    int effects[4] = {};
    for (int i = 0; i < n; ++i) {
      // An effect still running from the previous praise would be counted again for this one.
      for (ParticleSystem* h : hits) h->stop();
      // Also drops a jingle that started in the frame stepped at the end of the previous round, so
      // only this praise's own sounds are counted.
      w.audio().clearEvents();
      o.praise();
      std::vector<std::string> plays;
      for (const SoundEvent& e : w.audio().events())
        if (e.kind == SoundEvent::Play) plays.push_back(e.object);
      ASSERT_EQ(plays.size(), 1u) << "the voice alone";
      ++voices[plays[0]];
      int playing = 0;
      for (int j = 0; j < 4; ++j)
        if (hits[static_cast<size_t>(j)]->isPlaying()) ++playing, ++effects[j];
      ASSERT_EQ(playing, 1) << "one hit effect per praise";
      w.frames(1);
    }
    std::map<std::string, int> expected;
    // Only the keys matter; the zeros are never compared.
    for (int k = 1; k <= 13; ++k) expected["A" + std::to_string(k)] = 0;
    for (auto& [voice, count] : voices) {
      EXPECT_TRUE(expected.count(voice)) << voice << " is no praise voice";
      EXPECT_GT(count, n / 13 / 2) << voice;
      EXPECT_LT(count, n / 13 * 3 / 2) << voice;
    }
    // A voice that was never drawn has no entry and escapes the limits above. Thirteen entries,
    // all with known names, prove that each voice was heard.
    EXPECT_EQ(voices.size(), 13u);
    for (int j = 0; j < 4; ++j) {
      EXPECT_GT(effects[j], n / 4 * 2 / 3) << "hit" << j + 1;
      EXPECT_LT(effects[j], n / 4 * 4 / 3) << "hit" << j + 1;
    }
    w.seconds(3);  // the last voices and jingles end
  }
  for (const LogLine& l : w.log().lines()) EXPECT_NE(l.level, LogLevel::Warning) << l.text;
}

// Nothing covers the voice: the jingle starts in the frame after the voice has
// ended, and what sounds meanwhile (the scraping sound, an earlier jingle, a
// piece picked up) plays 12 dB down, then at its own volume again.
TEST(Praise, TheJingleFollowsTheVoiceAndWhatSoundsBesideItIsHeldDown) {
  Workshop w;
  auto& device = dynamic_cast<SilentAudioDevice&>(w.audio().device());
  // Returns the highest number still playing, so it must be called straight after the play it is
  // meant to identify, before another sound starts.
  auto newestVoice = [&] {  // the device numbers its voices in play order
    int last = 0;
    for (int v = 1; v < 10000; ++v)
      if (device.playing(v)) last = v;
    return last;
  };
  AudioSource& scrape = *w.at("Sounds/Ice scapper").getComponent<AudioSource>();
  AudioSource& jingle = *w.at("Sounds/task").getComponent<AudioSource>();
  jingle.play();  // an earlier praise's jingle, still sounding
  const int jingleVoice = newestVoice();
  // Forgets the jingle started by hand above, which would otherwise count in the "task" checks
  // below.
  w.audio().clearEvents();
  w.process().randomSound();
  scrape.play();  // a cut praises, then scrapes
  const int scrapeVoice = newestVoice();
  std::string voice;
  for (const SoundEvent& e : w.audio().events())
    if (e.kind == SoundEvent::Play && e.object[0] == 'A') voice = e.object;
  ASSERT_FALSE(voice.empty());
  const double voiceSeconds = device.clipSeconds(w.audio().clip(voice));
  ASSERT_GT(voiceSeconds, 0.5);
  w.frames(1);
  // 12 dB down is a factor of 10^(-12/20), about 0.25.
  EXPECT_FLOAT_EQ(device.volume(jingleVoice), 0.25f) << "the earlier jingle is held down";
  EXPECT_FLOAT_EQ(device.volume(scrapeVoice), 0.25f) << "the scraping sound is held down";
  EXPECT_EQ(w.audio().playCount("task"), 0) << "no jingle of its own while the voice speaks";
  // Starts at 1 for the frame already stepped since the voice began. The limit of 600 frames, 10
  // s, ends the loop if the voice never stops.
  int frames = 1;
  while (w.audio().isPlaying(voice) && frames < 600) {
    ASSERT_EQ(w.audio().playCount("task"), 0) << "frame " << frames;
    w.frames(1), ++frames;
  }
  EXPECT_NEAR(frames / 60.0, voiceSeconds, 2.5 / 60);
  w.frames(1);
  EXPECT_EQ(w.audio().playCount("task"), 1) << "the jingle once the voice has ended";
  EXPECT_TRUE(w.audio().isPlaying("task"));
  EXPECT_FLOAT_EQ(device.volume(scrapeVoice), 1.0f) << "the scraping sound at its own volume again";
  // The hold-down shows in the device's volume for the playing voice, while the source's own
  // setting must stay untouched.
  EXPECT_EQ(scrape.volume, 1.0f) << "its source's volume is kept";
}

}  // namespace
