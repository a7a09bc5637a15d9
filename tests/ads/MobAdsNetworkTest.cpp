// The ad manager's public surface on the simulated primary network: the kept
// singleton, the start-up lines, initialisation online and offline, the wanted
// banner state before and during loading, the rewarded actions, and the
// button hooks of AdsCallingScript.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/GrownUpCheckDriver.h"
#include "ads/AdsCallingScript.h"
#include "ads/MobAdsNetwork.h"
#include "platform/backends/simulated/SimulatedPrimaryAdSdk.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/net/FixedConnectivity.h"
#include "platform/net/RecordingUrlOpener.h"
#include "shell/ShellTestSupport.h"
#include "platform/core/Persistent.h"

using namespace cr;
using namespace crtest;
using namespace shelltest;

namespace {

// Has to match the BannerID written into the Menu scene below, because the overlay check and the
// "create banner" counts compare against this text.
constexpr const char* kBanner = "unit/banner";

class MobAdsNetworkTest : public ShellTest {
 protected:
  // `menuExtra` is pasted straight after the manager's last property, so it must be empty or begin
  // with a comma. "Other" holds a second manager under the same name, and "Bare" has the buttons
  // but no manager. The counter starts at 2 so that its reset to 0 can be seen.
  void writeScenes(const std::string& menuExtra = "") {
    content.write("scenes/build.json", R"({"scenes": ["Menu", "Other", "Bare"]})");
    content.write("scenes/Menu.json", R"({"objects": [
      {"name": "Panel"},
      {"name": "MobAdsNetwork", "components": [{"type": "MobAdsNetwork", "BannerID": "unit/banner",
        "customBannerUsed": false, "adNativePanel": "Panel", "interstitialCounter": 2)" +
                                          menuExtra + R"(}]},
      {"name": "Buttons", "components": [{"type": "AdsCallingScript"}]}]})");
    content.write("scenes/Other.json", R"({"objects": [
      {"name": "MobAdsNetwork", "components": [{"type": "MobAdsNetwork", "PackageName": "other"}]},
      {"name": "Marker"}]})");
    content.write("scenes/Bare.json", R"({"objects": [{"name": "Buttons", "components": [{"type": "AdsCallingScript"}]}]})");
  }

  // Boots and loads the menu: the manager is created (awake) but has not started yet.
  void bootMenu(net::Reachability reach = net::Reachability::ViaLocalArea) {
    // Each raw pointer is taken before its object is moved into the services, which hand ownership
    // on to the runner. The pointers are good only while that runner lives; after `h.reset()` they
    // must not be used until the next boot sets them again.
    EngineServices s;
    auto sim = std::make_unique<adsdk::SimulatedPrimaryAdSdk>();
    sdk = sim.get();
    s.primaryAds = std::move(sim);
    auto c = std::make_unique<net::FixedConnectivity>(reach);
    connectivity = c.get();
    s.connectivity = std::move(c);
    auto u = std::make_unique<net::RecordingUrlOpener>();
    urls = u.get();
    s.urls = std::move(u);
    h = boot(content.dir(), std::move(s));
    h->engine().setUrlGate(&grownUp);  // about the addresses, not the check
    reports.attach(h->engine());
    h->engine().loadSceneNow("Menu");
    ASSERT_TRUE(keptInstance<MobAdsNetwork>(h->engine()));
  }

  MobAdsNetwork& ads() { return *keptInstance<MobAdsNetwork>(h->engine()); }
  // `rfind(prefix, 0) == 0` means "starts with", so "create banner" counts banners of any unit and
  // size, while the longer text with unit and size counts just that one.
  int sdkCalls(const std::string& prefix) const {
    return static_cast<int>(std::count_if(sdk->calls().begin(), sdk->calls().end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }
  bool bannerOnScreen() const {
    for (auto& b : sdk->overlay().banners)
      if (b.adUnitId == kBanner) return true;
    return false;
  }
  // An ASSERT in a void helper leaves only the helper: on a timeout the failure is recorded and
  // the calling test still runs on.
  void untilInitialised() {
    ASSERT_TRUE(h->runUntil([&] { return ads().initialized; }, 120));
  }
  // Waits for a log line, not for a state. It would return at once if this runner had already
  // logged a banner load, so use it for the first load after a boot.
  void untilBannerLoaded() {
    ASSERT_TRUE(h->runUntil([&] { return h->log().contains("HandleAdLoaded event received"); }, 120));
  }

  // Declared before the runner and therefore destroyed after it, so the scene files outlast the
  // engine that was booted from them.
  TempContent content;
  std::unique_ptr<HeadlessRunner> h;
  adsdk::SimulatedPrimaryAdSdk* sdk = nullptr;
  net::FixedConnectivity* connectivity = nullptr;
  net::RecordingUrlOpener* urls = nullptr;
  crtest::PassingCheck grownUp;
  AdReports reports;
};

}  // namespace

TEST_F(MobAdsNetworkTest, StartLogsThePackageNameResetsTheCounterHidesTheNativePanelAndInitialises) {
  struct Case {
    std::string extra;
    LogLevel level;
    std::string line;
  };
  for (const Case& c :
       {Case{"", LogLevel::Error, "Enter a valid package name in inspector view!"},
        Case{R"(, "PackageName": "com.studio.chilly")", LogLevel::Info, "Package Name IS :com.studio.chilly"}}) {
    SCOPED_TRACE(c.line);
    // The runner of the previous case goes before its scene files are rewritten; on the first pass
    // there is none and this does nothing.
    h.reset();
    writeScenes(c.extra);
    bootMenu();
    // Creating the manager must not touch the network yet; the first step below is what starts it,
    // and the count goes from 0 to 1.
    EXPECT_EQ(sdkCalls("initialize"), 0);
    h->step(1);
    ASSERT_FALSE(h->log().lines().empty());
    EXPECT_EQ(h->log().count(c.line), 1);
    // The count above matches the text alone, so the level is checked by a search for one line
    // that has both.
    bool levelOk = false;
    for (auto& l : h->log().lines()) levelOk = levelOk || (l.text == c.line && l.level == c.level);
    EXPECT_TRUE(levelOk);
    EXPECT_EQ(ads().interstitialCounter, 0);
    EXPECT_EQ(h->engine().find("Panel"), nullptr);
    EXPECT_TRUE(ads().object().persistent());
    EXPECT_EQ(sdkCalls("initialize"), 1);
    EXPECT_FALSE(ads().initialized);  // the network answers on a later frame
    untilInitialised();
  }
}

TEST_F(MobAdsNetworkTest, ShowBannerBeforeInitialisationIsRememberedAndShownOnceLoaded) {
  // The scene wants the banner hidden; only the early ShowBanner call can make it show.
  for (bool callShow : {true, false}) {
    // The pass without the call is the control: it shows that the scene's "Hide" holds by itself,
    // so the banner seen in the other pass comes from the early call.
    SCOPED_TRACE(callShow);
    h.reset();
    writeScenes(R"(, "statusOfBanner": "Hide")");
    bootMenu();
    if (callShow) ads().ShowBanner();
    EXPECT_FALSE(ads().hasBannerView());
    EXPECT_EQ(sdkCalls("create banner"), 0);
    untilInitialised();
    // The banner is created in both passes; the wanted state decides only whether it is displayed
    // once loaded.
    EXPECT_EQ(sdkCalls("create banner " + std::string(kBanner) + " 320x50"), 1);
    untilBannerLoaded();
    h->step(1);
    EXPECT_EQ(bannerOnScreen(), callShow);
  }
  // Asking again (every scene does) shows the existing banner; no second one is made.
  ads().ShowBanner();
  // The runner is still that of the last pass, whose banner was loaded but hidden, so these calls
  // must also turn a hidden banner on.
  ads().ShowBanner();
  h->step(1);
  EXPECT_TRUE(bannerOnScreen());
  EXPECT_EQ(sdkCalls("create banner"), 1);
}

TEST_F(MobAdsNetworkTest, HideBannerWhileItLoadsKeepsItHiddenWhenItArrives) {
  writeScenes();
  bootMenu();
  untilInitialised();
  ASSERT_TRUE(ads().hasBannerView());
  // The call falls between the creation of the view and the end of its load, so the manager has to
  // keep the wish until the load event comes.
  ads().HideBanner();
  untilBannerLoaded();
  h->step(5);
  EXPECT_FALSE(bannerOnScreen());
  EXPECT_EQ(ads().statusOfBanner, BannerStatus::Hide);
  ads().ShowBanner();
  EXPECT_TRUE(bannerOnScreen());
}

TEST_F(MobAdsNetworkTest, ASecondManagerRemovesItselfAndTheFirstKeepsItsState) {
  writeScenes(R"(, "PackageName": "first")");
  bootMenu();
  untilInitialised();
  untilBannerLoaded();
  Ref<MobAdsNetwork> first = keptInstance<MobAdsNetwork>(h->engine());
  h->engine().loadScene("Other");
  h->step(3);
  // Proves that the second scene really came up; without it the checks below could pass because
  // nothing had been loaded.
  ASSERT_NE(h->engine().find("Marker"), nullptr);
  EXPECT_EQ(keptInstance<MobAdsNetwork>(h->engine()), first.get());
  EXPECT_EQ(countRootsNamed(h->engine(), "MobAdsNetwork"), 1);
  EXPECT_EQ(first->PackageName, "first");
  EXPECT_TRUE(first->initialized);
  EXPECT_TRUE(bannerOnScreen());
  EXPECT_FALSE(h->log().contains("Package Name IS :other"));
  EXPECT_EQ(h->log().count("Package Name IS :first"), 1);
  EXPECT_EQ(sdkCalls("initialize"), 1);
  EXPECT_EQ(sdkCalls("create banner"), 1);
  // Initialising again after success does nothing.
  first->InitializeAds();
  h->step(30);
  EXPECT_EQ(sdkCalls("initialize"), 1);
}

TEST_F(MobAdsNetworkTest, OfflineStartRetriesEvery5RealSecondsOneRetryAtATime) {
  writeScenes();
  bootMenu(net::Reachability::NotReachable);
  // Timeline in real seconds: the first attempt is at 0, the connection returns at 2.0, nothing
  // has happened by 4.9, and the retry comes at 5.0. The return of the connection does not itself
  // start an attempt. Reports go from 2 (the start and the direct call) to 3 with the single
  // retry.
  h->engine().time().timeScale = 0;  // the retry runs in real time
  h->step(1);
  EXPECT_TRUE(ads().initializedCalled);
  ads().InitializeAds();  // offline again: no second pending retry
  ads().InitializeWithTimeDelay();
  h->runRealSeconds(2.0);
  connectivity->set(net::Reachability::ViaCarrierData);
  h->runRealSeconds(2.9);
  EXPECT_EQ(sdkCalls("initialize"), 0);
  EXPECT_EQ(reports["InitializeAds"], 2);
  h->runRealSeconds(0.1);  // 5 s after the first attempt
  EXPECT_EQ(sdkCalls("initialize"), 1);
  EXPECT_EQ(reports["InitializeAds"], 3);
  // The flag is up while a retry is pending and down once an attempt has got through.
  EXPECT_FALSE(ads().initializedCalled);
  untilInitialised();
  // Longer than the 5 second interval, so a leftover second retry would show up as another
  // "initialize".
  h->runRealSeconds(6);
  EXPECT_EQ(sdkCalls("initialize"), 1);
}

TEST_F(MobAdsNetworkTest, ALaterRewardedRequestReplacesTheActionsAndNoneRunsAtTheCall) {
  writeScenes();
  bootMenu();
  untilInitialised();
  int ran[4] = {0, 0, 0, 0};
  ads().ShowRewardedAd([&] { ++ran[0]; }, [&] { ++ran[1]; });
  ads().ShowRewardedAd([&] { ++ran[2]; }, [&] { ++ran[3]; });
  h->step(30);
  EXPECT_EQ(ran[0] + ran[1] + ran[2] + ran[3], 0);
  ASSERT_TRUE(ads().successAction && ads().failAction);
  // The test calls the stored actions itself, in place of an answer from the network; only the
  // second pair may count up.
  ads().successAction();
  ads().failAction();
  EXPECT_EQ(ran[0] + ran[1], 0);
  EXPECT_EQ(ran[2], 1);
  EXPECT_EQ(ran[3], 1);
}

TEST_F(MobAdsNetworkTest, ButtonHooksForwardToTheLiveManagerAndAreDroppedWithoutOne) {
  // Pairs the hook a button names with the operation the manager reports, which are not always
  // spelled alike. Order matters: HideCustomBanner follows ShowCustomBanner, so the custom banner
  // must end up hidden.
  const std::pair<const char*, const char*> hooks[] = {
      {"ShowBanner", "ShowBanner"},
      {"HideBanner", "HideBanner"},
      {"ShowCustomBanner", "ShowCustomBanner"},
      {"HideCustomBanner", "HideCustomBanner"},
      {"ShowInterstitialAd", "ShowInterstitial"},
      {"ShowRewardedAd", "ShowRewardedAd"},
      {"ShowRewawrdedInterstitialAd", "ShowRewardedInterstitialAd"},
      {"ShowAppOpenAd", "ShowAppOpenAd"},
      {"ShowNativeAd", "ShowNativeAd"},
      {"HideNativeAd", "HideNativeAd"},
  };
  writeScenes();
  bootMenu();
  h->step(1);
  const TypeInfo* type = h->engine().registry().find("AdsCallingScript");
  ASSERT_NE(type, nullptr);
  // Captures `type` and `h` by reference on purpose: after the second boot below, the same lambda
  // works with the new engine and the type found in its registry.
  auto press = [&](const char* hook) {
    const HookInfo* info = type->findHook(hook);
    ASSERT_NE(info, nullptr) << hook;
    info->call(*h->engine().find("Buttons")->getComponent<AdsCallingScript>(), HookArg{});
  };
  for (auto [hook, op] : hooks) {
    SCOPED_TRACE(hook);
    int before = reports[op];
    press(hook);
    EXPECT_EQ(reports[op], before + 1);
  }
  EXPECT_EQ(ads().statusOfCustomBanner, BannerStatus::Hide);

  // A scene change by name is direct: no loading scene.
  type->findHook("ChangeScene")
      ->call(*h->engine().find("Buttons")->getComponent<AdsCallingScript>(), HookArg{std::string("Bare")});
  h->step(1);
  EXPECT_EQ(h->engine().activeScene(), "Bare");

  // With no manager alive every request is dropped.
  h.reset();
  // `reports` outlives the runner, so counts from the first half would make the final emptiness
  // check fail.
  reports.counts.clear();
  EngineServices s;
  h = boot(content.dir(), std::move(s));
  reports.attach(h->engine());
  // A fresh boot is needed for this: "Bare" was already reached above, but there the manager kept
  // from the menu was still alive.
  h->engine().loadSceneNow("Bare");
  h->step(1);
  ASSERT_FALSE(keptInstance<MobAdsNetwork>(h->engine()));
  type = h->engine().registry().find("AdsCallingScript");
  for (auto& hk : hooks) press(hk.first);
  EXPECT_TRUE(reports.counts.empty());
}

TEST_F(MobAdsNetworkTest, RateUsOpensTheStorePageOfThePackage) {
  writeScenes(R"(, "PackageName": "com.studio.chilly")");
  bootMenu();
  // Called before the first step, so the address depends only on the package name read from the
  // scene, not on initialisation.
  ads().RateUs();
  ASSERT_EQ(urls->opened().size(), 1u);
  EXPECT_EQ(urls->opened()[0], "market://details?id=com.studio.chilly");
}
