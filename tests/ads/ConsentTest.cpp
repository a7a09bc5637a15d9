// Ads fit for a child, on the real main menu with its real ad managers: the
// first run asks the child nothing and the ads start at once; whatever an old
// store holds under "ConsentSet", every request of both networks is
// non-personalised; both networks are told who the ads are for before they
// initialise; and the primary network initialises once per run though the
// menu and the manager both ask.
#include <gtest/gtest.h>

#include <optional>

#include "ads/AdsTestSupport.h"
#include "ads/MobAdsNetwork.h"
#include "menus/ConsentAndPolicy.h"
#include "menus/MainMenu.h"
#include "game/GameComponents.h"
#include "platform/content/Settings.h"
#include "platform/core/Persistent.h"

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
  SceneObject* privacyPopup() { return run->engine().findObjectOfType<MainMenu>()->privacyPolicyPopup.get(); }
  std::vector<std::string> requests(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind("load ", 0) == 0 || c.rfind("banner load ", 0) == 0 || c.rfind("show ", 0) == 0) out.push_back(c);
    return out;
  }

  std::unique_ptr<AdsRun> run;
  std::vector<std::string> trace;
};

TEST_F(ConsentTest, NoStoredConsentValueEverPersonalisesARequestAndTheFirstRunAsksNothing) {
  struct Stored {
    const char* what;
    std::optional<int> consent;
    bool privacyConfirmed;
  };
  for (const Stored& c : {Stored{"first run", std::nullopt, false}, Stored{"a stored no", 0, true},
                          Stored{"a stored yes", 1, true}, Stored{"a stored yes, notice not confirmed", 1, false},
                          Stored{"an odd value", 7, true}, Stored{"a negative value", -1, true}}) {
    SCOPED_TRACE(c.what);
    boot([&](prefs::PreferenceStore& p) {
      if (c.consent) p.setInt("ConsentSet", *c.consent);
      if (c.privacyConfirmed) p.setInt("PrivacyShoneOnce", 1);
    });
    run->step(1);
    EXPECT_EQ(run->engine().findObjectOfType<ConsentAndPolicy>(), nullptr) << "no consent question in the game";
    EXPECT_EQ(privacyPopup()->activeSelf(), !c.privacyConfirmed) << "the grown-ups' notice on a first run";
    // The ads start without any answer: every format of both networks is asked for.
    ASSERT_TRUE(run->until([&] { return run->primaryCalls("load native") > 0 && run->secondCalls("load Rewarded") > 0; }));
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "primary flags: child-directed yes, under age of consent yes, rated G yes, personalised no",
                         "fallback flags: child-directed yes, under age of consent yes, personalised no"}));
    const auto primary = requests(run->primary->calls()), second = requests(run->second->calls());
    ASSERT_GE(primary.size(), 5u);
    ASSERT_GE(second.size(), 3u);
    for (const auto& r : primary) EXPECT_NE(r.find("npa:1"), std::string::npos) << r;
    for (const auto& r : second) EXPECT_TRUE(r.ends_with(" non-personalised")) << r;
    EXPECT_EQ(run->store->getInt("ConsentSet", -100), c.consent.value_or(1)) << "read and written as before";
    run.reset();
  }
}

// The consent panel's hooks, for content that still carries one: they store
// their answer as before, and the requests after a yes stay non-personalised.
TEST_F(ConsentTest, AnOldConsentPanelsYesStoresOneAndPersonalisesNothing) {
  boot([](prefs::PreferenceStore& p) { p.setInt("PrivacyShoneOnce", 1); });
  SceneObject* holder = run->engine().createObject("OldConsent");
  SceneObject* panel = run->engine().createObject("OldPanel");
  auto* old = holder->addComponent<ConsentAndPolicy>();
  old->consentPanel = Ref<SceneObject>(panel);
  run->step(1);
  EXPECT_FALSE(panel->activeSelf()) << "never shown by itself";
  old->Accept();
  EXPECT_EQ(run->store->getInt("ConsentSet", -1), 1);
  ASSERT_TRUE(run->until([&] { return run->primaryCalls("load native") > 0; }));
  run->runner->runRealSeconds(2);
  for (const auto& r : requests(run->primary->calls()))
    if (r.rfind("show ", 0) != 0) {
      EXPECT_NE(r.find("npa:1"), std::string::npos) << r;
    }
  ASSERT_TRUE(run->second->privacy().has_value());
  EXPECT_FALSE(run->second->privacy()->personalisedAds);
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
  ASSERT_TRUE(run->until([&] {
    return keptInstance<MobAdsNetwork>(run->engine()) && keptInstance<MobAdsNetwork>(run->engine())->initialized;
  }));
  run->step(60);
  EXPECT_GE(run->reports["InitializeAds"], 2) << "both asked";
  EXPECT_EQ(run->primaryCalls("initialize"), 1);
  for (const char* format : {"create banner", "create rewarded ca-", "load rewarded interstitial", "create native loader"})
    EXPECT_EQ(run->primaryCalls(format), 1) << format;
  EXPECT_EQ(run->log().count("InitializeAds: already initialising"), 1);
}

}  // namespace
