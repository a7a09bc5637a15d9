// Rewarded-video offers: the locked items of the real workshop scene through
// real taps (a watched video unlocks the item for good in a SQLite store; no
// connection brings the button back), and on small fixtures the scene-start
// rules, the button that gets the reward, the naming rules and answers that
// come with no offer open or after the scene has gone.
#include <gtest/gtest.h>

#include "ads/AdsTestSupport.h"
#include "platform/input/Input.h"
#include "ads/MobAdsNetwork.h"
#include "ads/RewardedVideoScript.h"
#include "machine/WorkshopDriver.h"
#include "order/LevelSelection.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/core/Persistent.h"

using namespace cr;
using namespace adstest;

namespace {

// Ends in a slash, so panel and item names are appended directly.
const std::string kDc = "DecorationPopup/DecorationCanvas/";

class RewardedVideoOffersTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    std::filesystem::create_directories(content.dir() / "data");
  }
  // The run is dropped here and not left to the destructor, so the engine and its store are gone
  // before the base class tears down.
  void TearDown() override {
    run.reset();
    ShellTest::TearDown();
  }

  SceneObject* at(const std::string& path) { return workshoptest::objectAt(run->engine(), path); }
  void tapObject(const std::string& path) {
    SceneObject* o = at(path);
    ASSERT_NE(o, nullptr) << path;
    // Taps a place, not the object: whatever lies on top there receives it. That is how a tap on a
    // locked item lands on its video button.
    run->runner->tapWorld(o->position());
  }
  // False for a missing object as well as a hidden one. Where the object must still exist, the
  // tests read `activeSelf()` through `at()` instead.
  bool active(const std::string& path) {
    SceneObject* o = at(path);
    return o && o->activeInHierarchy();
  }
  // The workshop with its decoration panel `panel` open.
  void openPanel(const std::string& panel) {
    // Both levels are switched on, since an object counts as active in the hierarchy only if its
    // parents are active too.
    at("DecorationPopup")->setActive(true);
    at(kDc + panel)->setActive(true);
    run->step(2);
  }
  // Lies in the test's own folder and not in a run, so it survives `run.reset()` and a second run
  // can read what the first one stored.
  std::filesystem::path storeFile() { return content.dir() / "data" / "prefs.sqlite"; }

  // A fixture scene with an offer component over three buttons, its popups,
  // and the objects that the naming rules reach.
  void bootFixture(const std::function<void(prefs::PreferenceStore&)>& seed = {}) {
    content.write("scenes/build.json", R"({"scenes": ["Offers", "Elsewhere"]})");
    content.write("scenes/Offers.json", R"({"objects": [
      {"name": "Offers", "components": [{"type": "RewardedVideoScript",
        "videoAdButton": ["VideoBtnA", "VideoAdBtn1", "LockBg2"],
        "videoAdPopUp": "Confirm", "NoInternetPopUp": "NoInternet", "RewardedVideoNotAvailablePopUp": "NotAvailable"}]},
      {"name": "VideoBtnA"}, {"name": "VideoAdBtn1"}, {"name": "LockBg2"},
      {"name": "Lock", "children": [{"name": "LockBg2"}]},
      {"name": "RewardedVideoButton1"},
      {"name": "Confirm", "active": false}, {"name": "NoInternet", "active": false},
      {"name": "NotAvailable", "active": false}]})");
    content.write("scenes/Elsewhere.json", R"({"objects": [{"name": "Marker"}]})");
    AdsRunOptions o;
    o.sqliteFile = storeFile();
    run = std::make_unique<AdsRun>(content.dir(), o);
    // Seeding has to come after the store is opened and before the scene loads, because the scene
    // start reads the keys to decide which buttons to hide.
    if (seed) seed(*run->store);
    run->engine().loadSceneNow("Offers");
    run->step(1);
    ASSERT_TRUE(keptInstance<RewardedVideoScript>(run->engine()));
  }
  RewardedVideoScript& offers() { return *keptInstance<RewardedVideoScript>(run->engine()); }
  // The lookup finds active objects only, so a hidden object and a destroyed one both give false.
  bool shown(const std::string& name) { return run->engine().find(name) != nullptr; }

  crtest::TempContent content;
  std::unique_ptr<AdsRun> run;
};

}  // namespace

TEST_F(RewardedVideoOffersTest, AWatchedVideoUnlocksTheWorkshopItemForGood) {
  AdsRunOptions o;
  o.sqliteFile = storeFile();
  run = std::make_unique<AdsRun>(crtest::contentDir(), o);
  run->store->setInt("ConsentSet", 1);     // a grown-up answered before
  run->engine().loadSceneNow("MainMenu");  // brings the ad manager
  // The offer can show a video only once one has loaded, so the menu is not left before that.
  ASSERT_TRUE(run->until([&] { return run->log().contains("RewardedAdLoaded event received"); }));
  run->engine().loadScene("IceCreamMaking");
  run->step(2);
  openPanel("CupsPanel");
  SpriteRenderer* front = at("IceCreamCup/CupFront")->getComponent<SpriteRenderer>();
  // An empty name stands for "no sprite", so the comparison after the tap works whether or not the
  // cup begins with a front.
  const std::string before = front->sprite ? front->sprite->name : "";

  tapObject(kDc + "CupsPanel/Cup4");  // the video button covers the locked cup front
  EXPECT_TRUE(active("RewardedVideoOffers/VideoOfferPopup"));
  EXPECT_EQ(front->sprite ? front->sprite->name : "", before) << "a locked item cannot be chosen";
  // The number is the button's index in `videoAdButton`: the cup is 0 here, and the stick in the
  // next test is 1.
  EXPECT_EQ(offers().videoBtnNumber, 0);
  tapObject("RewardedVideoOffers/VideoOfferPopup/YesButton");
  EXPECT_TRUE(run->log().contains("Rewarded Video Shown"));
  ASSERT_TRUE(run->untilCard());
  EXPECT_EQ(run->card()->kind, adsdk::CardKind::Rewarded);
  EXPECT_TRUE(active("RewardedVideoOffers/VideoOfferPopup")) << "the confirmation waits for the network";
  run->runner->runRealSeconds(5.2);
  ASSERT_TRUE(run->closeCard());
  // The reward may arrive some frames after the card closes, so the test waits for its log line
  // before looking at the result.
  ASSERT_TRUE(run->until([&] { return run->log().contains("Rewarded Video Successfull"); }));
  EXPECT_FALSE(active("RewardedVideoOffers/VideoOfferPopup"));
  EXPECT_FALSE(active(kDc + "CupsPanel/VideoCup4"));
  // Reads the button's own flag, because the sticks panel was not opened here and the hierarchy
  // check would depend on that panel.
  EXPECT_TRUE(at(kDc + "SticksPanel/VideoStick1")->activeSelf()) << "the other offer stays";
  // The key is the name of the button object, and 1 means unlocked.
  EXPECT_EQ(run->store->getInt("VideoCup4"), 1);
  run->runner->runRealSeconds(Input::kAfterCardSeconds);  // taps right after a card are dropped
  tapObject(kDc + "CupsPanel/Cup4");
  ASSERT_TRUE(front->sprite);
  EXPECT_EQ(front->sprite->name, "decor/cup_front_4");

  // The next run reads the unlock back from the store.
  run.reset();
  // Uses the same options and thus the same store file, and goes straight to the workshop without
  // the menu: the unlock must come from the store alone, with no ad manager involved.
  run = std::make_unique<AdsRun>(crtest::contentDir(), o);
  run->engine().loadSceneNow("IceCreamMaking");
  run->step(1);
  EXPECT_FALSE(at(kDc + "CupsPanel/VideoCup4")->activeSelf());
  EXPECT_TRUE(at(kDc + "SticksPanel/VideoStick1")->activeSelf());
}

TEST_F(RewardedVideoOffersTest, WithoutAConnectionNoAdIsAskedAndOkBringsTheVideoButtonBack) {
  AdsRunOptions o;
  o.reach = net::Reachability::NotReachable;
  run = std::make_unique<AdsRun>(crtest::contentDir(), o);
  run->engine().loadSceneNow("MainMenu");
  run->step(2);
  run->engine().loadScene("IceCreamMaking");
  run->step(2);
  openPanel("SticksPanel");
  tapObject(kDc + "SticksPanel/Stick1");
  EXPECT_EQ(offers().videoBtnNumber, 1);
  tapObject("RewardedVideoOffers/VideoOfferPopup/YesButton");
  EXPECT_FALSE(active("RewardedVideoOffers/VideoOfferPopup"));
  EXPECT_TRUE(active("RewardedVideoOffers/NoInternetPopup"));
  EXPECT_FALSE(run->log().contains("Rewarded Video Shown"));
  // The offer script stops before it reaches the ad manager, so there is neither the log line nor
  // a report of a request.
  EXPECT_EQ(run->reports["ShowRewardedAd"], 0);
  at(kDc + "SticksPanel/VideoStick1")->setActive(false);  // so that OK has something to bring back
  tapObject("RewardedVideoOffers/NoInternetPopup/OkButton");
  EXPECT_FALSE(active("RewardedVideoOffers/NoInternetPopup"));
  EXPECT_TRUE(active(kDc + "SticksPanel/VideoStick1"));

  // No means no: the confirmation closes and nothing is asked.
  tapObject(kDc + "SticksPanel/Stick1");
  tapObject("RewardedVideoOffers/VideoOfferPopup/NoButton");
  EXPECT_FALSE(active("RewardedVideoOffers/VideoOfferPopup"));
  EXPECT_EQ(run->reports["ShowRewardedAd"], 0);
}

TEST_F(RewardedVideoOffersTest, TheSceneStartHidesUnlockedButtonsOrAllOfThemWhileAdsAreDisabled) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int>> stored;
    std::vector<bool> shown;
  };
  // The flags follow the button order VideoBtnA, VideoAdBtn1, LockBg2. A button's key must be
  // exactly 1 to hide it, so a stored 2 leaves it visible, whereas a DisableAds value of 3 is
  // enough to hide all three.
  const Case cases[] = {
      {"nothing stored", {}, {true, true, true}},
      {"one unlocked", {{"VideoAdBtn1", 1}}, {true, false, true}},
      {"not exactly 1", {{"VideoBtnA", 2}}, {true, true, true}},
      {"ads disabled", {{"DisableAds", 3}}, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.reset();
    // Removed after the run has let go of it; otherwise the VideoAdBtn1 key of the second case
    // would still hide that button in the third.
    std::filesystem::remove(storeFile());
    bootFixture([&](prefs::PreferenceStore& s) {
      for (auto& [k, v] : c.stored) s.setInt(k, v);
    });
    const char* names[] = {"VideoBtnA", "VideoAdBtn1", "LockBg2"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(offers().videoAdButton[i]->activeSelf(), c.shown[i]) << names[i];
  }
}

TEST_F(RewardedVideoOffersTest, TheRewardGoesToTheButtonTappedLast) {
  bootFixture();
  offers().VideoAdButtonPressed(0);
  // Refusing offer 0 gives no reward, and the next press replaces the remembered number, so the
  // reward below belongs to button 1.
  offers().NoPressed();
  offers().VideoAdButtonPressed(1);
  EXPECT_TRUE(shown("Confirm"));
  offers().RewardSuccessful();
  EXPECT_FALSE(shown("Confirm"));
  EXPECT_EQ(run->store->getInt("VideoAdBtn1"), 1);
  EXPECT_EQ(run->store->getInt("VideoBtnA"), 0);
  EXPECT_FALSE(offers().videoAdButton[1]->activeSelf());
  EXPECT_TRUE(offers().videoAdButton[0]->activeSelf());
}

// A button named "LockBg<n>" or "VideoAdBtn<n>" writes the key that the unlock
// then reads; the lookups see only active objects.
TEST_F(RewardedVideoOffersTest, NamedButtonsDestroyTheLockOrHideTheOtherVideoButtonOfTheirNumber) {
  bootFixture();
  offers().VideoAdButtonPressed(2);
  // The rewarded button is hidden and shares its name with the lock. As lookups skip inactive
  // objects, the search for "LockBg2" can reach the child of "Lock".
  offers().RewardSuccessful();
  EXPECT_EQ(run->store->getInt("LockBg2"), 1);
  EXPECT_FALSE(offers().videoAdButton[2]->activeSelf());
  // The destroyed lock is looked for only after a further frame has run.
  run->step(1);
  EXPECT_EQ(run->engine().find("LockBg2"), nullptr) << "the other LockBg2 is destroyed";
  ASSERT_NE(run->engine().find("Lock"), nullptr);
  EXPECT_EQ(run->engine().find("Lock")->childCount(), 0u);

  offers().VideoAdButtonPressed(1);
  offers().RewardSuccessful();
  EXPECT_EQ(run->store->getInt("VideoAdBtn1"), 1);
  EXPECT_FALSE(shown("RewardedVideoButton1"));

  // A key set from elsewhere counts too; with no object of that name nothing goes.
  run->store->setInt("LockBg0", 1);
  const size_t roots = run->engine().roots().size();
  offers().VideoAdButtonPressed(0);
  offers().RewardSuccessful();
  run->step(1);
  EXPECT_EQ(run->store->getInt("VideoBtnA"), 1);
  EXPECT_EQ(run->engine().roots().size(), roots);
}

TEST_F(RewardedVideoOffersTest, AFailureWithNoOfferOpenOpensThePopupAndOkShowsButtonZero) {
  bootFixture();
  // Hidden first so that OK has something to bring back. No button was pressed, so the number is
  // still its initial one, which leads to button 0.
  offers().videoAdButton[0]->setActive(false);
  offers().RewardFailed();
  EXPECT_TRUE(run->log().contains("Rewarded Video Failed"));
  EXPECT_TRUE(shown("NotAvailable"));
  EXPECT_FALSE(shown("Confirm"));
  offers().OkButtonPressedForRewardedVideoNotAvailable();
  EXPECT_FALSE(shown("NotAvailable"));
  EXPECT_TRUE(offers().videoAdButton[0]->activeSelf());

  // A number that names no button brings nothing back and breaks nothing.
  offers().VideoAdButtonPressed(7);
  offers().RewardFailed();
  offers().OkButtonPressedForRewardedVideoNotAvailable();
  offers().RewardSuccessful();
  EXPECT_EQ(run->store->getInt("LockBg2"), 0);
}

TEST_F(RewardedVideoOffersTest, AnAnswerAfterTheSceneHasGoneIsDropped) {
  content.write("scenes/Menu.json",
                R"({"objects": [{"name": "MobAdsNetwork", "components": [{"type": "MobAdsNetwork"}]}]})");
  bootFixture();
  // The fixture has no ad manager, so this visit creates one. It is kept across scene loads and is
  // still there when the offers scene is loaded again.
  run->engine().loadSceneNow("Menu");
  run->engine().loadSceneNow("Offers");
  run->step(1);
  ASSERT_TRUE(keptInstance<MobAdsNetwork>(run->engine()));
  offers().VideoAdButtonPressed(0);
  // Hands the manager the success and failure actions that lead back to this offer component.
  offers().YesPressed();
  EXPECT_TRUE(run->log().contains("Rewarded Video Shown"));
  ASSERT_TRUE(keptInstance<MobAdsNetwork>(run->engine())->successAction);
  // The component goes with its scene while the manager and its two stored actions live on.
  // Calling them afterwards must neither reach the dead component nor write an unlock, which the
  // missing log lines and the key still at 0 confirm.
  run->engine().loadScene("Elsewhere");
  run->step(2);
  keptInstance<MobAdsNetwork>(run->engine())->successAction();
  keptInstance<MobAdsNetwork>(run->engine())->failAction();
  EXPECT_FALSE(run->log().contains("Rewarded Video Successfull"));
  EXPECT_FALSE(run->log().contains("Rewarded Video Failed"));
  EXPECT_EQ(run->store->getInt("VideoBtnA"), 0);
}
