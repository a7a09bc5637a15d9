// Icon slots against a real catalogue served on 127.0.0.1: when an entry is
// shown (0.5 s after activation, then every second), what keeps a slot
// hidden, deactivation and reactivation, a stopped game clock, a tap through
// the real pointer path; and the icon holder fit to the camera.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "promo/CatalogueHarness.h"
#include "promo/IconAdSlot.h"

namespace cr {
namespace {

using crtest::CatalogueHarness;
using crtest::entryJson;

// The text starts with a comma because it is appended after another top-level object: after the
// catalogue object when passed to boot(), after the holder in the scene without a catalogue.
const char* kCamera = R"(,{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
    "components": [{"type": "Camera", "orthographicSize": 7.68, "aspect": 0.6666667}]})";

// An icon holder with one canvas holding one slot for catalogue id `id`.
std::string holderWithSlot(int id, bool active) {
  return R"({"name": "IconHolder", "children": [{"name": "Canvas0",
      "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}],
      "children": [{"name": "Slot", "active": )" +
         std::string(active ? "true" : "false") + R"(,
        "components": [{"type": "Image", "size": [200, 200]}, {"type": "Button"},
                       {"type": "IconAdSlot", "indexOfAd": )" +
         std::to_string(id) + R"(}],
        "children": [{"name": "Badge", "active": false}]}]}]})";
}

// Borrowed pointers to one slot and its parts, valid while the scene lives. shown() and hidden()
// are not opposites: both demand that the flag, image, button and badge agree, so a slot with just
// some parts switched fails both.
struct SlotView {
  SceneObject* object;
  IconAdSlot* slot;
  Image* image;
  Button* button;
  bool shown() const { return slot->showingAd && image->enabled() && button->enabled() && object->child(0)->activeSelf(); }
  bool hidden() const {
    return !slot->showingAd && !image->enabled() && !button->enabled() && !object->child(0)->activeSelf();
  }
};

// Walks from the catalogue object to holder, canvas and slot by position, so it needs a scene
// booted with holderWithSlot() as the holder. The badge that SlotView reads is the slot's first
// child.
SlotView slotOf(CatalogueHarness& h) {
  SceneObject* o = h.catalogue()->object().child(0)->child(0)->child(0);
  return {o, o->getComponent<IconAdSlot>(), o->getComponent<Image>(), o->getComponent<Button>()};
}

// A catalogue of id 8 (inactive: not taken), then ids 9 and 7 (active), so
// that entry 7 stands at list position 1 of the taken entries.
void serveTwo(CatalogueHarness& h, const std::string& hitPath = "/hit") {
  // Entry 7 has a space and an ampersand in its bundle id so that the tap test can see them
  // escaped in the store address. The inactive entry comes first, so an index into the raw list
  // (2) differs from one into the taken list (1).
  h.serveText("/catalogue",
              "[" + entryJson(8, false, h.server.url("/i/8.png")) + "," + entryJson(9, true, h.server.url("/i/9.png")) +
                  "," + entryJson(7, true, h.server.url("/i/7.png"), "com.studio.seven & more", h.server.url(hitPath)) +
                  "]");
  h.serveImage("/i/7.png", 4, 4);
  h.serveImage("/i/8.png", 4, 4);
  h.serveImage("/i/9.png", 4, 4);
  h.serveText(hitPath, "counted");
}

// True once the list has arrived and its entries are all ready. An empty list would also pass, as
// the loop then finds nothing unready.
bool catalogueReady(CatalogueHarness& h) {
  auto* c = h.catalogue();
  if (!c->adsFetched) return false;
  for (auto& ad : c->fetchedAds)
    if (!ad->ready) return false;
  return true;
}

// Steps until the slot shows (or `limit` game seconds pass); the game time it showed, or -1.
double shownAt(CatalogueHarness& h, const SlotView& v, double limit) {
  // The limit counts game time, so the clock must be running or the loop would not end. A
  // timeout's -1 falls far outside the tolerances the callers use.
  const double end = h.engine().time().time + limit;
  while (h.engine().time().time < end) {
    h.step();
    if (v.slot->showingAd) return h.engine().time().time;
  }
  return -1;
}

// Tolerance of one frame at 60 per second, plus a little for rounding: an event due between two
// frames is seen at the later one.
constexpr double kFrame = 1.0 / 60 + 1e-6;

TEST(IconAdSlot, ShowsAReadyEntryHalfASecondAfterActivation) {
  CatalogueHarness h;
  serveTwo(h);
  // The slot starts inactive so that the catalogue can finish loading first; the time measured
  // below is then the slot's own delay, without any download time.
  h.boot("/catalogue", kCamera, holderWithSlot(7, false));
  ASSERT_TRUE(h.stepUntil([&] { return catalogueReady(h); }));
  SlotView v = slotOf(h);
  v.object->setActive(true);
  EXPECT_TRUE(v.hidden()) << "nothing visible or tappable before the first check";
  const double t0 = h.engine().time().time;
  const double t = shownAt(h, v, 3);
  EXPECT_NEAR(t - t0, 0.5, kFrame);
  EXPECT_TRUE(v.shown());
  EXPECT_EQ(v.image->sprite, h.catalogue()->fetchedAds[1]->spriteRunTime);
  EXPECT_EQ(v.slot->tempIndex, 1) << "a list position, found by id";

  // Deactivating and reactivating keeps the icon; no new polling starts.
  v.object->setActive(false);
  v.object->setActive(true);
  // Polling that had started again would add about two checks in the two seconds that follow.
  const int checks = v.slot->checksMade();
  h.stepSeconds(2);
  EXPECT_TRUE(v.shown());
  EXPECT_EQ(v.slot->checksMade(), checks);
}

TEST(IconAdSlot, PollsEverySecondUntilTheEntryIsReady) {
  CatalogueHarness h;
  h.startOnline = false;  // the catalogue waits: checks at 0, 1, 3, 6 s
  serveTwo(h);
  h.boot("/catalogue", kCamera, holderWithSlot(7, true));
  SlotView v = slotOf(h);
  // 3.2 s lies between the check starts at 3 and 4 s, so the count is clear of a frame's rounding.
  // The catalogue's attempt at 3 s has also failed by then, which leaves 6 s as the next one.
  h.stepSeconds(3.2);
  EXPECT_TRUE(v.hidden());
  EXPECT_EQ(v.slot->checksMade(), 4) << "checks started at 0, 1, 2 and 3 s";
  h.connectivity->set(net::Reachability::ViaLocalArea);  // fetched at 6 s, ready some frames later
  double readyAt = -1, shown = -1;
  for (int i = 0; i < 3000 && shown < 0; ++i) {
    h.step();
    const double now = h.engine().time().time;
    auto* c = h.catalogue();
    // Readiness is noted before the slot is looked at, so if both happen in one frame the two
    // times are equal and the order check still holds.
    if (readyAt < 0 && c->adsFetched && c->fetchedAds[1]->ready) readyAt = now;  // entry 7
    if (v.slot->showingAd) shown = now;
  }
  ASSERT_GE(readyAt, 6.0);
  ASSERT_GE(shown, readyAt) << "never before the entry is ready";
  EXPECT_LT(shown - readyAt, 1.0 + kFrame) << "shown at the first check after it became ready";
  // A check starts on a whole second and shows its result 0.5 s later. Shown at 6.5 s, for
  // example, gives 6.0, and the starts at 0 to 6 s make 7 checks.
  const double sinceFirstCheck = shown - 0.5;
  EXPECT_NEAR(sinceFirstCheck, std::round(sinceFirstCheck), kFrame) << "checks fall at 0.5, 1.5, 2.5 ... s";
  const int checks = v.slot->checksMade();
  EXPECT_EQ(checks, static_cast<int>(std::round(sinceFirstCheck)) + 1);
  h.stepSeconds(3);
  EXPECT_EQ(v.slot->checksMade(), checks) << "polling ends once shown";
}

TEST(IconAdSlot, StaysHiddenAndKeepsPollingWithoutAShowableEntry) {
  const struct {
    const char* name;
    int id;
    bool online;
  } cases[] = {
      {"entry inactive", 8, true},
      {"no entry with that id", 99, true},
      {"catalogue never fetched", 7, false},
  };
  for (const auto& c : cases) {
    CatalogueHarness h;
    h.startOnline = c.online;
    serveTwo(h);
    h.boot("/catalogue", kCamera, holderWithSlot(c.id, true));
    // The offline case skips this wait, since its catalogue cannot become ready and the wait would
    // run out of frames.
    if (c.online) {
      ASSERT_TRUE(h.stepUntil([&] { return catalogueReady(h); })) << c.name;
    }
    SlotView v = slotOf(h);
    const int before = v.slot->checksMade();
    h.stepSeconds(4);
    EXPECT_TRUE(v.hidden()) << c.name;
    EXPECT_GE(v.slot->checksMade() - before, 4) << c.name << ": still polling";
  }

  // No catalogue object at all.
  crtest::TempContent content;
  content.write("scenes/Slots.json", std::string(R"({"objects": [)") + holderWithSlot(7, true) + kCamera + "]}");
  auto runner = crtest::boot(content.dir());
  runner->engine().loadSceneNow("Slots");
  SceneObject* slotObject = runner->engine().find("Slot");
  ASSERT_NE(slotObject, nullptr);
  runner->runGameSeconds(3);
  EXPECT_FALSE(slotObject->getComponent<IconAdSlot>()->showingAd);
  EXPECT_EQ(slotObject->getComponent<IconAdSlot>()->checksMade(), 4) << "checks started at 0, 1, 2 and 3 s";
  EXPECT_FALSE(slotObject->getComponent<Image>()->enabled());
}

TEST(IconAdSlot, ReactivationRestartsPollingFromItsFirstCheck) {
  CatalogueHarness h;
  h.startOnline = false;
  serveTwo(h);
  h.boot("/catalogue", kCamera, holderWithSlot(7, true));
  SlotView v = slotOf(h);
  // Stops 0.2 s into the wait of the check begun at 1 s. If that wait were merely resumed, 0.3 s
  // would remain after reactivation; the 0.5 s expected at the end shows that a new one begins.
  h.stepSeconds(1.2);
  v.object->setActive(false);
  const int checks = v.slot->checksMade();
  h.connectivity->set(net::Reachability::ViaLocalArea);  // next catalogue attempt at 3 s
  h.stepSeconds(3);
  ASSERT_TRUE(h.stepUntil([&] { return catalogueReady(h); }));
  EXPECT_EQ(v.slot->checksMade(), checks) << "no polling while inactive";
  EXPECT_FALSE(v.slot->showingAd);
  v.object->setActive(true);
  const double t0 = h.engine().time().time;
  EXPECT_NEAR(shownAt(h, v, 3) - t0, 0.5, kFrame);
}

TEST(IconAdSlot, StoppedGameTimeHoldsTheCheck) {
  CatalogueHarness h;
  serveTwo(h);
  h.boot("/catalogue", kCamera, holderWithSlot(7, false));
  ASSERT_TRUE(h.stepUntil([&] { return catalogueReady(h); }));
  SlotView v = slotOf(h);
  v.object->setActive(true);
  h.stepSeconds(0.25);
  h.engine().time().timeScale = 0;
  // Counted in frames because stepSeconds() waits for game time to advance, which it does not do
  // at scale 0.
  for (int i = 0; i < 120; ++i) h.step();  // two real seconds
  EXPECT_FALSE(v.slot->showingAd);
  h.engine().time().timeScale = 1;
  const double resumed = h.engine().time().time;
  // Of the 0.5 s wait, 0.25 s had passed before the stop, so 0.25 s remains.
  EXPECT_NEAR(shownAt(h, v, 2) - resumed, 0.25, kFrame) << "the wait goes on where it stopped";
}

TEST(IconAdSlot, ATapOpensTheStorePageAndReportsTheClick) {
  CatalogueHarness h;
  serveTwo(h);
  h.boot("/catalogue", kCamera, holderWithSlot(7, true));
  SlotView v = slotOf(h);
  const Vec2 centre{360, 540};  // the slot sits at the canvas centre, the middle of the view

  // Before the icon shows, a tap on the slot does nothing.
  h.runner->tapAt(centre);
  // This frame comes well before the first check's result at 0.5 s, so the slot is still hidden
  // when the tap is handled.
  h.step();
  EXPECT_TRUE(h.opener->opened().empty());

  ASSERT_TRUE(h.stepUntil([&] { return v.slot->showingAd; }));
  h.runner->tapAt(centre);
  // The click report travels over the loopback server, so frames are stepped until it arrives, 300
  // at most.
  ASSERT_TRUE(h.stepUntil([&] { return h.hits("/hit") == 1; }, 300)) << "hit_link requested";
  EXPECT_EQ(h.opener->opened(),
            std::vector<std::string>{"https://store.test/store/apps/details?id=com.studio.seven%20%26%20more"});
  // A tap elsewhere is not the icon's.
  h.runner->tapAt({40, 40});
  // Leaves time for a wrongly sent report to reach the server before the counts are compared.
  h.stepSeconds(0.3);
  EXPECT_EQ(h.opener->opened().size(), 1u);
  EXPECT_EQ(h.hits("/hit"), 1);
}

TEST(ScaleIcons, ScalesWithTheCameraAndPinsToTheLeftEdgeEachActivation) {
  crtest::TempContent content;
  content.write("scenes/Icons.json", R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0.5, 0, -10],
     "components": [{"type": "Camera", "orthographicSize": 7.68, "aspect": 0.6666667}]},
    {"name": "Holder", "position": [3, 2, 4], "components": [{"type": "ScaleIcons"}]}]})");
  auto runner = crtest::boot(content.dir());
  runner->engine().loadSceneNow("Icons");
  SceneObject* holder = runner->engine().find("Holder");
  Camera* cam = runner->engine().mainCamera();
  // The expected fit follows from the orthographic size, which is half the view's height. For 7.68
  // the scale is 180 * 7.68 = 1382.4 and the left edge is 0.5 - 7.68 * 0.6666667 = -4.62, where
  // 0.5 is the camera's x. Depth scale, y and z must keep their scene values.
  auto expectFit = [&](float size) {
    EXPECT_NEAR(holder->localScale().x, 180 * size, 1e-3);
    EXPECT_NEAR(holder->localScale().y, 180 * size, 1e-3);
    EXPECT_FLOAT_EQ(holder->localScale().z, 1);
    EXPECT_NEAR(holder->position().x, 0.5f - size * 0.6666667f, 1e-4) << "the view's left edge";
    EXPECT_FLOAT_EQ(holder->position().y, 2);
    EXPECT_FLOAT_EQ(holder->position().z, 4);
  };
  // No frame has been stepped yet, so the fit must already be in place when the scene load
  // returns.
  expectFit(7.68f);
  // With size 6 the scale becomes 1080 and the left edge 0.5 - 4 = -3.5. The size changes before
  // the holder is switched off and on, because the refit is expected from the activation.
  cam->orthographicSize = 6;
  holder->setActive(false);
  holder->setActive(true);
  expectFit(6);
}

}  // namespace
}  // namespace cr
