// The real main menu scene with its icon slots fed by a catalogue served on
// 127.0.0.1: which slots show, where the icons stand on screen, a tap on one,
// and the icons surviving the privacy popup's hide and show.
#include <gtest/gtest.h>

#include <fstream>

#include "menus/MainMenu.h"
#include "menus/PrivacyPolicyController.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"
#include "promo/CatalogueHarness.h"
#include "promo/IconAdSlot.h"
#include "shell/ShellTestSupport.h"

namespace cr {
namespace {

using crtest::CatalogueHarness;
using crtest::entryJson;

class MainMenuIconsTest : public shelltest::ShellTest {};

// The real scene, its catalogue pointed at the test server.
void writeMenu(CatalogueHarness& h) {
  shelltest::copyRealScene(h.content, "MainMenu");
  h.content.write("scenes/build.json", R"({"scenes": ["MainMenu"]})");
  std::ifstream in(h.content.dir() / "scenes/MainMenu.json");
  json doc = json::parse(in);
  bool patched = false;
  for (auto& o : doc["objects"])
    for (auto& c : o["components"])
      if (c["type"] == "ServerIconAD") {
        c["fetchURL"] = h.server.url("/catalogue");
        c["storeHost"] = "store.test";
        c["plainHttpTestHost"] = h.plainHttpTestHost;  // the loopback server is plain http
        patched = true;
      }
  ASSERT_TRUE(patched);
  h.content.write("scenes/MainMenu.json", doc.dump());
}

IconAdSlot* slotNamed(Engine& e, const std::string& name) {
  IconAdSlot* found = nullptr;
  std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
    if (o.name() == name) found = o.getComponent<IconAdSlot>();
    for (auto& ch : o.children()) walk(*ch);
  };
  for (auto& r : e.roots()) walk(*r);
  return found;
}

TEST_F(MainMenuIconsTest, SlotsShowTheirReadyActiveEntriesInsideTheScreenAndOpenTheStore) {
  CatalogueHarness h;
  writeMenu(h);
  h.serveText("/catalogue", "[" + entryJson(1, true, h.server.url("/i/1.png"), "", h.server.url("/hit/1")) + "," +
                                entryJson(2, true, h.server.url("/i/2.png")) + "," +
                                entryJson(3, false, h.server.url("/i/3.png")) + "," +
                                entryJson(4, true, h.server.url("/i/missing.png")) + "," +
                                entryJson(5, true, h.server.url("/i/5.png")) + "]");
  for (const char* p : {"/i/1.png", "/i/2.png", "/i/3.png", "/i/5.png"}) h.serveImage(p, 192, 192);
  h.serveText("/hit/1", "ok");
  EngineServices s;
  auto store = std::make_unique<prefs::MemoryPreferenceStore>();
  store->setInt("PrivacyShoneOnce", 1);
  store->setInt("ConsentSet", 1);
  s.prefs = std::move(store);
  h.bootOn("MainMenu", std::move(s));
  Engine& e = h.engine();

  IconAdSlot* slots[6] = {nullptr};
  for (int i = 1; i <= 5; ++i) {
    slots[i] = slotNamed(e, "IconSlot" + std::to_string(i));
    ASSERT_NE(slots[i], nullptr) << i;
    EXPECT_EQ(slots[i]->indexOfAd, i);
  }
  ASSERT_TRUE(h.stepUntil([&] { return slots[1]->showingAd && slots[2]->showingAd; }));
  h.stepSeconds(2);
  EXPECT_FALSE(slots[3]->showingAd) << "inactive entry";
  EXPECT_FALSE(slots[4]->showingAd) << "its image failed";
  EXPECT_FALSE(slots[5]->showingAd) << "the popup icon's canvas stays inactive";
  EXPECT_EQ(slots[5]->checksMade(), 0);

  // Shown icons sit fully on screen, the first in the left column.
  Camera* cam = e.mainCamera();
  const float halfW = cam->halfWidth(), halfH = cam->halfHeight();
  for (int i : {1, 2}) {
    auto* g = slots[i]->object().getComponent<Graphic>();
    Rect r = g->localRect();
    Vec3 lo = slots[i]->object().transformPoint({r.x, r.y, 0});
    Vec3 hi = slots[i]->object().transformPoint({r.x + r.w, r.y + r.h, 0});
    EXPECT_GT(lo.x, -halfW) << i;
    EXPECT_LT(hi.x, 0) << i << ": the left column";
    EXPECT_GT(lo.y, -halfH) << i;
    EXPECT_LT(hi.y, halfH) << i;
    EXPECT_GT(hi.x - lo.x, 1.0f) << i << ": a tappable size for small fingers";
  }

  h.runner->tapWorld(slots[1]->object().position());
  ASSERT_TRUE(h.stepUntil([&] { return h.hits("/hit/1") == 1; }, 300));
  EXPECT_EQ(h.opener->opened(), std::vector<std::string>{"https://store.test/store/apps/details?id=com.studio.app1"});

  // The privacy popup hides the canvases; its OK brings the same icons back.
  MainMenu* menu = e.findObjectOfType<MainMenu>();
  menu->btnPrivacyPolicyClicked();
  EXPECT_FALSE(slots[1]->object().activeInHierarchy());
  h.stepSeconds(0.6);
  menu->privacyPolicyPopup->getComponent<PrivacyPolicyController>()->btnOk();
  EXPECT_TRUE(slots[1]->object().activeInHierarchy());
  EXPECT_TRUE(slots[1]->showingAd);
  EXPECT_TRUE(slots[1]->object().getComponent<Graphic>()->enabled());

  // Back to the menu later: the scene's second catalogue goes, the kept one's icons come back as they were.
  ServerIconAD* kept = h.catalogue();
  menu->playButtonClickEvent();
  EXPECT_FALSE(slots[1]->object().activeInHierarchy());
  e.loadScene("MainMenu");
  h.step();
  h.step();
  EXPECT_EQ(h.catalogue(), kept);
  EXPECT_EQ(shelltest::countRootsNamed(e, "IconAds"), 1);
  EXPECT_TRUE(slots[1]->object().activeInHierarchy());
  EXPECT_TRUE(slots[1]->showingAd && slots[2]->showingAd);
  EXPECT_EQ(h.hits("/catalogue"), 1) << "fetched once per run";
  menu = e.findObjectOfType<MainMenu>();
  EXPECT_EQ(menu->IconCanvas[0].get(), ServerIconAD::iconCanvas(e, 0));
}

}  // namespace
}  // namespace cr
