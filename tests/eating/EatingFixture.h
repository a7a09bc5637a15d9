// A small eating-step scene for the Eating and RateUsPopup tests: a camera
// framed like the game's (10.24 units wide at 2:3), the ad manager as the menu
// configures it (top banner only), the
// tap-to-eat popup (inactive, as the workshop leaves it) holding Eating with
// three customer figures, the tap hint and the two leave buttons on a canvas,
// the rate-us popup on its own canvas, the "eating" sound, the bite-mark
// template as a resource, and the real loading scene between trivial
// "MainMenu" and "LevelSelection" scenes.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "eating/Eating.h"
#include "order/LevelSelection.h"
#include "order/OrderComponents.h"
#include "platform/audio/Audio.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/net/FixedConnectivity.h"
#include "platform/net/RecordingUrlOpener.h"
#include "shell/ShellTestSupport.h"
#include "order/OrderState.h"

namespace eatingtest {

// Eating that counts the calls of sceneStart (the rate-us popup's hand-over).
class EatingSpy : public cr::Eating {
 public:
  int sceneStarts = 0;
  void sceneStart() override {
    ++sceneStarts;
    Eating::sceneStart();
  }
  static void describe(cr::Schema<EatingSpy>& s) { s.base<cr::Eating>(); }
};

inline constexpr float kCustomerStartX = -8.5f;
inline constexpr float kCustomerY = 2.2f;
inline constexpr float kHintStartY = 9.0f;

// The fixture scene; `eatingType` is "Eating" or "EatingSpy".
inline std::string eatingScene(const std::string& eatingType, const std::string& rateUsLink) {
  return R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographicSize": 7.68, "aspect": 0.6666667}]},
    {"name": "MobAdsNetwork", "components": [{"type": "MobAdsNetwork", "PackageName": "test.app", "customBannerUsed": false}]},
    {"name": "TapToEat", "active": false,
     "components": [{"type": ")" +
         eatingType + R"(", "eatingIndication": "TapToEat/Hint",
                     "home": "TapToEat/Canvas/Home", "levelSelection": "TapToEat/Canvas/Next",
                     "biteSprite": "@EatingTemplates/Bite",
                     "characters": ["TapToEat/Characters/Customer1", "TapToEat/Characters/Customer2",
                                    "TapToEat/Characters/Customer3"]}],
     "children": [
       {"name": "Characters", "children": [
         {"name": "Customer1", "position": [-8.5, 2.2, 0]},
         {"name": "Customer2", "position": [-8.5, 2.2, 0]},
         {"name": "Customer3", "position": [-8.5, 2.2, 0]}]},
       {"name": "Hint", "position": [0.5, 9, 0]},
       {"name": "Canvas",
        "components": [{"type": "Canvas", "sortingLayer": "Canvas", "sortingOrder": 5},
                       {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 1}],
        "children": [
          {"name": "Home", "active": false, "position": [-400, -800, 0],
           "components": [{"type": "Image", "size": [200, 210]},
                          {"type": "Button", "onClick": [{"target": "TapToEat", "component": ")" +
         eatingType + R"(", "method": "HomeBtn"}]}]},
          {"name": "Next", "active": false, "position": [400, -800, 0],
           "components": [{"type": "Image", "size": [200, 210]},
                          {"type": "Button", "onClick": [{"target": "TapToEat", "component": ")" +
         eatingType + R"(", "method": "SelectionBtn"}]}]}]}]},
    {"name": "RateUsCanvas",
     "components": [{"type": "Canvas", "sortingLayer": "Canvas", "sortingOrder": 20},
                    {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 1}],
     "children": [
       {"name": "RateUsPopup", "active": false,
        "components": [{"type": "Image", "size": [860, 820]},
                       {"type": "RateUsPopup", "eating": "TapToEat", "rateUsLink": ")" +
         rateUsLink + R"("}],
        "children": [
          {"name": "RateButton", "position": [-190, -250, 0],
           "components": [{"type": "Image", "size": [320, 140]},
                          {"type": "Button", "onClick": [{"target": "RateUsCanvas/RateUsPopup",
                                                          "component": "RateUsPopup", "method": "btnRateUsEventClick"}]}]},
          {"name": "LaterButton", "position": [190, -250, 0],
           "components": [{"type": "Image", "size": [320, 140]},
                          {"type": "Button", "onClick": [{"target": "RateUsCanvas/RateUsPopup",
                                                          "component": "RateUsPopup", "method": "btnLaterEventClick"}]}]}]}]},
    {"name": "Sounds", "children": [{"name": "eating", "components": [{"type": "AudioSource"}]}]}
  ]})";
}

class EatingFixture : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    content.write("scenes/build.json", R"({"scenes": ["MainMenu", "LevelSelection", "IceCreamMaking", "LoadingScene"]})");
    content.write("scenes/MainMenu.json", R"({"objects": [{"name": "Menu"}]})");
    content.write("scenes/LevelSelection.json", R"({"objects": [{"name": "Order"}]})");
    content.write("resources/EatingTemplates.json", R"({"objects": [
      {"name": "Bite", "rotation": 30, "components": [{"type": "SpriteRenderer", "sortingOrder": 40}]}]})");
    shelltest::copyRealScene(content, "LoadingScene");
    writeScene("Eating", "com.chillyrolls.game");
  }
  void TearDown() override { ShellTest::TearDown(); }

  void writeScene(const std::string& eatingType, const std::string& rateUsLink) {
    content.write("scenes/IceCreamMaking.json", eatingScene(eatingType, rateUsLink));
  }

  // Boots on the fixture scene with `services` (a fixed connectivity and a
  // recording URL opener are added when missing) and runs one frame.
  void bootScene(int chosenCustomer, cr::EngineServices services = {}) {
    if (!services.connectivity) services.connectivity = std::make_unique<cr::net::FixedConnectivity>();
    if (!services.urls) services.urls = std::make_unique<cr::net::RecordingUrlOpener>();
    urls = static_cast<cr::net::RecordingUrlOpener*>(services.urls.get());
    h = crtest::boot(content.dir(), std::move(services));
    h->engine().state().get<cr::OrderState>().chosenCustomer = chosenCustomer;
    h->engine().registry().add<EatingSpy>("EatingSpy");
    ads.counts.clear();
    ads.attach(h->engine());
    h->engine().loadSceneNow("IceCreamMaking");
    h->step();
  }

  cr::Engine& engine() { return h->engine(); }
  cr::SceneObject* root(const std::string& name) {
    for (auto& r : engine().roots())
      if (r->name() == name) return r.get();
    return nullptr;
  }
  cr::SceneObject* popup() { return root("TapToEat"); }
  cr::SceneObject* rateUs() { return root("RateUsCanvas")->findChild("RateUsPopup"); }
  cr::SceneObject* customer(int i) { return popup()->findChild("Characters")->child(static_cast<size_t>(i)); }
  cr::SceneObject* hint() { return popup()->findChild("Hint"); }
  cr::SceneObject* homeButton() { return popup()->findChild("Canvas")->findChild("Home"); }
  cr::SceneObject* nextButton() { return popup()->findChild("Canvas")->findChild("Next"); }
  cr::Eating& eating() { return *popup()->getComponent<cr::Eating>(); }
  int bites() { return shelltest::countRootsNamed(engine(), "Bite(Clone)"); }
  int eatSounds() { return engine().audio().playCount("eating"); }

  // Opens the tap-to-eat popup as the decoration step does; times count from here.
  void openPopup() {
    popup()->setActive(true);
    t0 = engine().time().time;
  }
  double since() const { return h->engine().time().time - t0; }
  // Runs frames until `t` seconds have passed since the popup opened.
  void runTo(double t) {
    while (since() < t - 1e-6) h->step();
  }

  crtest::TempContent content;
  std::unique_ptr<cr::HeadlessRunner> h;
  cr::net::RecordingUrlOpener* urls = nullptr;
  shelltest::AdReports ads;
  double t0 = 0;
};

}  // namespace eatingtest
