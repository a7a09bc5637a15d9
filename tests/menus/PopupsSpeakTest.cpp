// Every popup a child can meet says what it is without words: a picture in
// the panel and a voice line that reads it out each time it opens (at the
// loudness of the other voice lines, checked by tools/check_kit.py), heard
// over the music like the others; the words stay for the grown-ups.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "shell/BgSoundController.h"
#include "machine/WorkshopDriver.h"
#include "platform/core/Persistent.h"

using namespace cr;

namespace {

struct Popup {
  const char* scene;
  const char* path;   // the popup object
  const char* voice;  // its voice line's sound object, a child of the popup
};

const Popup kPopups[] = {
    {"IceCreamMaking", "RewardedVideoOffers/VideoOfferPopup", "SayVideoOffer"},
    {"IceCreamMaking", "RewardedVideoOffers/NoInternetPopup", "SayNoInternet"},
    {"IceCreamMaking", "RewardedVideoOffers/VideoNotAvailablePopup", "SayNoVideo"},
    {"MainMenu", "PopupCanvas/ExitPopup", "SayLeave"},
};

TEST(PopupsSpeak, EachPopupShowsAPictureAndReadsItselfOutEachTimeItOpens) {
  for (const Popup& p : kPopups) {
    SCOPED_TRACE(p.path);
    auto run = crtest::boot(crtest::contentDir());
    Engine& e = run->engine();
    e.loadSceneNow(p.scene);
    run->step(2);
    SceneObject* popup = workshoptest::objectAt(e, p.path);
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(popup->activeSelf());
    EXPECT_EQ(e.audio().playCount(p.voice), 0) << "silent while closed";
    SceneObject* picture = workshoptest::objectAt(e, std::string(p.path) + "/Picture");
    ASSERT_NE(picture, nullptr);
    auto* image = picture->getComponent<Image>();
    ASSERT_TRUE(image && image->sprite) << "a picture that says it";
    EXPECT_GT(e.audio().clip(p.voice), 0) << "the voice line's clip is there";
    for (int opening = 1; opening <= 2; ++opening) {
      popup->setActive(true);
      run->step(1);
      EXPECT_EQ(e.audio().playCount(p.voice), opening);
      EXPECT_TRUE(e.audio().isPlaying(p.voice));
      popup->setActive(false);
      run->step(1);
    }
  }
}

// The music ducks under every popup's voice line, as under the praise.
TEST(PopupsSpeak, TheMusicDucksUnderThePopupsVoiceLines) {
  auto run = crtest::boot(crtest::contentDir());
  run->engine().loadSceneNow("MainMenu");
  run->step(2);
  BgSoundController* music = keptInstance<BgSoundController>(run->engine());
  ASSERT_NE(music, nullptr);
  for (const Popup& p : kPopups)
    EXPECT_NE(std::find(music->voiceLines.begin(), music->voiceLines.end(), p.voice), music->voiceLines.end()) << p.voice;
}

}  // namespace
