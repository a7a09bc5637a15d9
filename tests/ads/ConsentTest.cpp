// Consent that means what it says, on the real main menu with its real ad
// managers: the first run asks the privacy question, then the consent
// question, and no ad of any format is asked for before the answer; the answer
// reaches every request of both networks; both networks are told who the ads
// are for before they initialise; and the primary network initialises once per
// run though the menu and the manager both ask.
#include <gtest/gtest.h>

#include "ads/AdsTestSupport.h"
#include "ads/MobAdsNetwork.h"
#include "menus/ConcentAndPolicy.h"
#include "menus/MainMenu.h"
#include "game/GameComponents.h"
#include "platform/content/Settings.h"

using namespace cr;
using namespace adstest;

namespace {

class ConsentTest : public shelltest::ShellTest {
 protected:
  void TearDown() override {
    run.reset();
    ShellTest::TearDown();
  }
  void boot(const std::function<void(prefs::PreferenceStore&)>& seed = {}) {
    run.reset();
    resetGameState();
    AdsRunOptions o;
    loadSettingsFile(crtest::contentDir() / "settings.json", o.settings);
    run = std::make_unique<AdsRun>(crtest::contentDir(), o);
    if (seed) seed(*run->store);
    trace.clear();
    run->engine().addReportListener([this](const std::string& kind, const std::string& text) {
      if (kind == "ad" && text.find("flags") != std::string::npos) trace.push_back(text);
    });
    run->engine().loadSceneNow("MainMenu");
  }
  ConcentAndPolicy& consent() { return *run->engine().findObjectOfType<ConcentAndPolicy>(); }
  SceneObject* privacyPopup() { return run->engine().findObjectOfType<MainMenu>()->privacyPolicyPopup.get(); }
  void tap(SceneObject* o) {
    ASSERT_NE(o, nullptr);
    run->runner->tapWorld(o->position());
  }
  SceneObject* consentButton(const char* name) { return consent().consentPanel->findChild("Panel")->findChild(name); }
  std::vector<std::string> requests(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind("load ", 0) == 0 || c.rfind("banner load ", 0) == 0 || c.rfind("show ", 0) == 0) out.push_back(c);
    return out;
  }

  std::unique_ptr<AdsRun> run;
  std::vector<std::string> trace;
};

TEST_F(ConsentTest, FirstRunAsksPrivacyThenConsentAndAsksForNoAdBeforeTheAnswerWhichReachesBothNetworks) {
  struct Answer {
    const char* button;
    int stored;
    bool personalised;
  };
  for (const Answer& a : {Answer{"DeclineButton", 0, false}, Answer{"AcceptButton", 1, true}}) {
    SCOPED_TRACE(a.button);
    boot();
    run->step(60);
    EXPECT_TRUE(privacyPopup()->activeSelf());
    EXPECT_FALSE(consent().consentPanel->activeSelf()) << "never stacked on the privacy popup";
    tap(privacyPopup()->findChild("OkButton"));
    run->runner->runGameSeconds(0.6);
    EXPECT_FALSE(privacyPopup()->activeSelf());
    ASSERT_TRUE(consent().consentPanel->activeSelf()) << "asked once the privacy popup has gone";
    run->runner->runRealSeconds(10);  // long past any initialisation retry
    EXPECT_EQ(run->primaryCalls("initialize"), 0);
    EXPECT_EQ(run->primaryCalls("load"), 0);
    EXPECT_TRUE(run->second->calls().empty()) << "not even the second network's privacy or initialisation";
    EXPECT_FALSE(run->store->hasKey("ConsentSet"));

    tap(consentButton(a.button));
    EXPECT_EQ(run->store->getInt("ConsentSet", -1), a.stored);
    ASSERT_TRUE(run->until([&] { return run->primaryCalls("load native") > 0 && run->secondCalls("load Rewarded") > 0; }));
    const std::string yes = a.personalised ? "yes" : "no";
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "primary flags: child-directed yes, under age of consent yes, rated G yes, personalised " + yes,
                         "fallback flags: child-directed yes, under age of consent yes, personalised " + yes}));
    // Every request of either network carries the answer.
    const auto primary = requests(run->primary->calls()), second = requests(run->second->calls());
    ASSERT_GE(primary.size(), 5u);
    ASSERT_GE(second.size(), 3u);
    for (const auto& r : primary) EXPECT_EQ(r.find("npa:1") != std::string::npos, !a.personalised) << r;
    for (const auto& r : second) EXPECT_EQ(r.ends_with(" non-personalised"), !a.personalised) << r;
    run.reset();
  }
}

TEST_F(ConsentTest, BothNetworksAreToldWhoTheAdsAreForBeforeTheyInitialise) {
  boot([](prefs::PreferenceStore& p) {
    p.setInt("PrivacyShoneOnce", 1);
    p.setInt("ConsentSet", 0);
  });
  ASSERT_TRUE(run->until([&] { return run->primaryCalls("initialize") > 0 && run->secondCalls("initialize") > 0; }));
  const auto& p = run->primary->calls();
  const auto configured = std::find(p.begin(), p.end(), "set request configuration");
  ASSERT_NE(configured, p.end());
  EXPECT_LT(configured - p.begin(), std::find(p.begin(), p.end(), "initialize") - p.begin());
  const adsdk::RequestConfiguration& c = run->primary->requestConfiguration();
  EXPECT_EQ(c.tagForChildDirectedTreatment, adsdk::ChildDirectedTreatment::Yes);
  EXPECT_EQ(c.tagForUnderAgeOfConsent, adsdk::UnderAgeOfConsent::Yes);
  const auto& s = run->second->calls();
  ASSERT_GE(s.size(), 2u);
  EXPECT_EQ(s[0], "privacy child-directed under-age non-personalised");
  EXPECT_EQ(s[1], "initialize chillyrolls-android test") << "and never 'without privacy settings'";
  ASSERT_TRUE(run->second->privacy().has_value());
  EXPECT_TRUE(run->second->privacy()->childDirected && run->second->privacy()->underAgeOfConsent);
}

// Issue 19, item 8: the menu and the manager both asked in the same frame, and
// every completion ran the handler, so each format was loaded twice.
TEST_F(ConsentTest, ThePrimaryNetworkInitialisesOncePerRunThoughTheMenuAndTheManagerBothAsk) {
  boot([](prefs::PreferenceStore& p) {
    p.setInt("PrivacyShoneOnce", 1);
    p.setInt("ConsentSet", 1);
  });
  ASSERT_TRUE(run->until([&] { return MobAdsNetwork::instance && MobAdsNetwork::instance->initialized; }));
  run->step(60);
  EXPECT_GE(run->reports["InitializeAds"], 2) << "both asked";
  EXPECT_EQ(run->primaryCalls("initialize"), 1);
  for (const char* format : {"create banner", "create rewarded ca-", "load rewarded interstitial", "create native loader"})
    EXPECT_EQ(run->primaryCalls(format), 1) << format;
  EXPECT_EQ(run->log().count("InitializeAds: already initialising"), 1);
}

}  // namespace
