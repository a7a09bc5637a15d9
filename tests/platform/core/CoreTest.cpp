/*
 * Runs a headless engine on small scenes written to a temporary content folder, and checks
 * callback order, lookups, destruction, copying, scene changes, content-bound calls and the
 * required services. Apart from the services test, each test gets its engine from bootOn, changes
 * the scene, steps frames and reads the result from the engine or from Recorder fields. Recorder
 * callbacks also write to one journal shared by the whole process, so a test that compares it
 * clears it first. Destroying an object and loadScene take effect at the end of a frame, so a step
 * must follow before their results are visible, while loadSceneNow acts at once.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestComponents.h"
#include "platform/adsdk/SecondAdSdk.h"
#include "platform/backends/local/LocalServices.h"
#include "support/Fixture.h"

using namespace cr;
using namespace crtest;

namespace {

// Registration has to sit between boot and the load, since the scene names its component types by
// string. The caller owns the returned runner and must keep it alive while using the engine or
// pointers into its scene.
std::unique_ptr<HeadlessRunner> bootOn(const TempContent& c, const std::string& scene) {
  auto h = boot(c.dir());
  registerTestComponents(h->engine().registry());
  h->engine().loadSceneNow(scene);
  return h;
}

// Covers an ordinary object, a disabled component beside an enabled one, and an inactive child.
// Tests rely on the positions too: B is the second root, and C is child 0 of B.
const char* kTwoObjects = R"({"objects": [
  {"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
  {"name": "B", "components": [{"type": "Recorder", "label": "b"},
                               {"type": "Recorder", "label": "off", "enabled": false}],
   "children": [{"name": "C", "active": false, "components": [{"type": "Recorder", "label": "c"}]}]}
]})";

}  // namespace

// The disabled "off" is awoken but gets no enable, start or update, and nothing is called on the
// inactive C. Awake and enable come as a pair for each component, while starts wait until all
// awakes are done. Two frames give just one update entry each, because Recorder writes only its
// first.
TEST(Lifecycle, AwakeForAllBeforeAnyStartAndStartBeforeFirstUpdate) {
  TempContent c;
  c.write("scenes/S.json", kTwoObjects);
  journal().clear();
  auto h = bootOn(c, "S");
  h->step(2);
  std::vector<std::string> expect = {"a.awake", "a.enable", "b.awake",  "b.enable", "off.awake",
                                     "a.start", "b.start",  "a.update", "b.update"};
  EXPECT_EQ(journal(), expect);
}

TEST(Lifecycle, DisabledComponentStartsOnlyWhenEnabledAndInactiveObjectAwakesOnActivation) {
  TempContent c;
  c.write("scenes/S.json", kTwoObjects);
  journal().clear();
  auto h = bootOn(c, "S");
  h->step(3);
  // Drops the entries of the first three frames. A and B have had their first update by now and
  // add nothing more, so what follows comes from the two changes alone.
  journal().clear();
  SceneObject* b = h->engine().find("B");
  auto recs = b->getComponents<Recorder>();
  ASSERT_EQ(recs.size(), 2u);
  // "off" was awoken at load, so enabling it gives only an enable entry, while C, activated next,
  // gets awake and then enable. Both start in the coming step before either updates.
  recs[1]->setEnabled(true);
  b->child(0)->setActive(true);
  h->step(1);
  std::vector<std::string> expect = {"off.enable", "c.awake", "c.enable", "off.start", "c.start", "off.update", "c.update"};
  EXPECT_EQ(journal(), expect);
}

TEST(Lifecycle, FindSeesOnlyActiveObjectsByExactName) {
  TempContent c;
  c.write("scenes/S.json", kTwoObjects);
  auto h = bootOn(c, "S");
  EXPECT_NE(h->engine().find("A"), nullptr);
  // "a" is the label of A's Recorder and differs from the object's name only in case, and neither
  // may match.
  EXPECT_EQ(h->engine().find("a"), nullptr);
  EXPECT_EQ(h->engine().find("C"), nullptr);  // inactive
  h->engine().find("B")->child(0)->setActive(true);
  EXPECT_NE(h->engine().find("C"), nullptr);
  // C is still switched on itself, but an inactive parent hides it.
  h->engine().find("B")->setActive(false);
  EXPECT_EQ(h->engine().find("C"), nullptr);  // parent inactive
}

// The lookups by type and name answer from lists the engine keeps between
// changes of the scene: after every kind of change they must give what a walk
// of the scene gives now, in the same order.
TEST(Lookups, FollowEveryChangeOfTheSceneInWalkOrder) {
  TempContent c;
  c.write("scenes/S.json", kTwoObjects);
  auto h = bootOn(c, "S");
  Engine& e = h->engine();
  // The reference answer, read from the objects themselves on each call. Returning true keeps the
  // walk going.
  auto walked = [&] {
    std::vector<std::string> out;
    e.forEachActive([&](SceneObject& o) {
      for (Recorder* r : o.getComponents<Recorder>()) out.push_back(r->label);
      return true;
    });
    return out;
  };
  auto looked = [&] {
    std::vector<std::string> out;
    for (Recorder* r : e.findObjectsOfType<Recorder>()) out.push_back(r->label);
    return out;
  };
  // Set by the "make an object" change and used by the one after it, so the changes depend on
  // their order.
  SceneObject* made = nullptr;
  // B is switched on again through roots(), since find no longer sees it once inactive. No step
  // runs before "end the frame", so the lookups are also compared while the removal and the
  // destruction are still pending.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"deactivate a parent", [&] { e.find("B")->setActive(false); }},
      {"activate it again", [&] { e.roots()[1]->setActive(true); }},
      {"activate a child", [&] { e.find("B")->child(0)->setActive(true); }},
      {"make an object", [&] { made = e.createObject("D", e.find("A")); }},
      {"add a component", [&] { made->addComponent<Recorder>()->label = "d"; }},
      {"move an object", [&] { e.find("C")->setParent(e.find("A")); }},
      {"move it to the root", [&] { e.find("C")->setParent(nullptr); }},
      {"remove a component", [&] { e.find("A")->removeComponent(e.find("A")->getComponent<Recorder>()); }},
      {"copy an object", [&] { e.instantiate(*e.find("B")); }},
      {"destroy an object", [&] { e.destroy(e.find("D")); }},
      {"end the frame", [&] { h->step(1); }},
      {"load the scene again", [&] { e.loadSceneNow("S"); }},
  };
  // Also asks the lookup once before the first change, so that a kept list exists which could go
  // stale.
  ASSERT_EQ(looked(), walked());
  for (auto& [what, change] : changes) {
    change();
    EXPECT_EQ(looked(), walked()) << "after: " << what;
    // The single lookup must give the first entry of the walk, and null when the walk is empty.
    Recorder* first = e.findObjectOfType<Recorder>();
    EXPECT_EQ(first ? first->label : "", walked().empty() ? "" : walked().front()) << "after: " << what;
    std::vector<SceneObject*> objects;
    e.forEachActive([&](SceneObject& o) {
      objects.push_back(&o);
      return true;
    });
    // Compares the objects themselves, so those without a Recorder count as well.
    EXPECT_EQ(e.activeObjects(), objects) << "after: " << what;
  }
  // The reload brings back the file's state: the copy of B is gone, A has its Recorder again and C
  // is inactive. The disabled "off" is listed, as only the object has to be active.
  EXPECT_EQ(walked(), (std::vector<std::string>{"a", "b", "off"}));
  EXPECT_EQ(e.find("C"), nullptr);
}

TEST(Destruction, IsDeferredToTheEndOfTheFrameAndRefsEmptyAfterwards) {
  TempContent c;
  c.write("scenes/S.json", kTwoObjects);
  auto h = bootOn(c, "S");
  h->step(1);
  SceneObject* a = h->engine().find("A");
  Ref<SceneObject> ref(a);
  Ref<Recorder> rec(a->getComponent<Recorder>());
  // Saved now because the component cannot be read after the next step.
  int updatesBefore = rec->updates;
  h->engine().destroy(a);
  EXPECT_TRUE(ref);  // still there until the frame ends
  // Lookups stop finding the object at once, although the Ref still holds it.
  EXPECT_EQ(h->engine().find("A"), nullptr);
  journal().clear();
  h->step(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(rec);
  EXPECT_EQ(rec.get(), nullptr);
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.disable", "a.destroy"}));
  EXPECT_EQ(updatesBefore, 1);
}

TEST(Destruction, RemovedComponentGetsNoMoreUpdatesButSiblingsDo) {
  TempContent c;
  c.write("scenes/S.json", R"({"objects": [{"name": "A", "components": [
    {"type": "Recorder", "label": "x"}, {"type": "Recorder", "label": "y"}]}]})");
  auto h = bootOn(c, "S");
  h->step(2);
  auto recs = h->engine().find("A")->getComponents<Recorder>();
  // Refs are needed here because the plain pointer in recs[0] is dead after the next step.
  Ref<Recorder> x(recs[0]), y(recs[1]);
  int yBefore = y->updates;
  h->engine().find("A")->removeComponent(x.get());
  // The removed component is skipped immediately, which makes y the first Recorder.
  EXPECT_EQ(h->engine().find("A")->getComponent<Recorder>(), y.get());
  h->step(1);
  EXPECT_FALSE(x);
  EXPECT_EQ(y->updates, yBefore + 1);
}

TEST(Templates, CopyIsDeepAndInsideReferencesPointToTheCopy) {
  TempContent c;
  // T refers to its own child and to an outside object, and the child refers outside too, so both
  // kinds of reference are copied at both levels. "buddy" names an object, but the field holds
  // that object's Recorder.
  c.write("scenes/S.json", R"({"objects": [
    {"name": "Outside"},
    {"name": "T", "position": [1, 2, 3], "components": [
       {"type": "Recorder", "label": "t", "other": "T/Child", "buddy": "T/Child", "list": ["T/Child", "Outside"],
        "speed": 2.5, "tint": [1, 0, 0, 0.5]}],
     "children": [{"name": "Child", "position": [0, 1], "components": [{"type": "Recorder", "label": "child", "other": "Outside"}]}]}
  ]})");
  auto h = bootOn(c, "S");
  SceneObject* t = h->engine().find("T");
  t->setPosition({4, 4, 0});  // the copy takes the state at copy time
  SceneObject* copy = h->engine().instantiate(*t);
  ASSERT_NE(copy, t);
  EXPECT_EQ(copy->name(), "T(Clone)");
  EXPECT_EQ(copy->position(), (Vec3{4, 4, 0}));
  ASSERT_EQ(copy->childCount(), 1u);
  SceneObject* copyChild = copy->child(0);
  auto* r = copy->getComponent<Recorder>();
  EXPECT_EQ(r->other.get(), copyChild);
  EXPECT_EQ(r->buddy.get(), copyChild->getComponent<Recorder>());
  ASSERT_EQ(r->list.size(), 2u);
  EXPECT_EQ(r->list[0].get(), copyChild);
  EXPECT_EQ(r->list[1].get(), h->engine().find("Outside"));  // outside references stay
  EXPECT_FLOAT_EQ(r->speed, 2.5f);
  EXPECT_EQ(r->tint, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(copyChild->getComponent<Recorder>()->other.get(), h->engine().find("Outside"));
  // The child's own offset (0, 1) is added to the parent's (4, 4, 0), giving (4, 5, 0).
  EXPECT_EQ(copyChild->position(), (Vec3{4, 5, 0}));
  // The original is untouched.
  EXPECT_EQ(t->getComponent<Recorder>()->other.get(), t->child(0));
}

TEST(Templates, ResourceTemplatesAreNeverLiveButTheirCopiesAre) {
  TempContent c;
  c.write("resources/templates.json",
          R"({"objects": [{"name": "Note", "components": [{"type": "Recorder", "label": "note"}]}]})");
  c.write(
      "scenes/S.json",
      R"({"objects": [{"name": "Spawner", "components": [{"type": "Recorder", "label": "s", "other": "@templates/Note"}]}]})");
  journal().clear();
  auto h = bootOn(c, "S");
  // The reference "@templates/Note" names the resource file and then the object in it. This Ref is
  // the way to the template, as find does not see it.
  SceneObject* templ = h->engine().find("Spawner")->getComponent<Recorder>()->other.get();
  ASSERT_NE(templ, nullptr);
  EXPECT_EQ(h->engine().find("Note"), nullptr);
  SceneObject* copy = h->engine().instantiate(*templ);
  h->step(1);
  EXPECT_NE(h->engine().find("Note(Clone)"), nullptr);
  EXPECT_EQ(copy->getComponent<Recorder>()->updates, 1);
  // One entry in all: the copy was awoken and the template was not.
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "note.awake"), 1);
}

TEST(Scenes, PersistentSingletonSurvivesAndDuplicateRemovesItself) {
  TempContent c;
  // The list also gives the indices, so loadScene(0) below means One.
  c.write("scenes/build.json", R"({"scenes": ["One", "Two"]})");
  c.write("scenes/One.json", R"({"objects": [{"name": "Manager", "components": [{"type": "Keeper"}]}, {"name": "Local"}]})");
  c.write("scenes/Two.json", R"({"objects": [{"name": "Manager", "components": [{"type": "Keeper"}]}, {"name": "Other"}]})");
  auto h = bootOn(c, "One");
  Keeper* first = keptInstance<Keeper>(h->engine());
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(h->engine().loadScene("Two"));
  EXPECT_EQ(h->engine().activeScene(), "One");  // at the end of the frame
  h->step(1);
  EXPECT_EQ(h->engine().activeScene(), "Two");
  // The duplicate Keeper asks for its removal while awaking in the new scene, and removal finishes
  // at the end of a frame, so another frame passes before the count.
  h->step(1);
  EXPECT_EQ(keptInstance<Keeper>(h->engine()), first);
  EXPECT_EQ(h->engine().find("Local"), nullptr);
  EXPECT_NE(h->engine().find("Other"), nullptr);
  EXPECT_EQ(h->engine().findObjectsOfType<Keeper>().size(), 1u);
  EXPECT_TRUE(h->engine().loadScene(0));
  h->step(2);
  EXPECT_EQ(keptInstance<Keeper>(h->engine()), first);
  EXPECT_EQ(h->engine().findObjectsOfType<Keeper>().size(), 1u);
  // Unknown names and indices change nothing.
  EXPECT_FALSE(h->engine().loadScene("Nope"));
  EXPECT_FALSE(h->engine().loadScene(7));
  // A refused load must leave nothing pending that this frame could carry out.
  h->step(1);
  EXPECT_EQ(h->engine().activeScene(), "One");
  EXPECT_TRUE(h->log().contains("Scene 'Nope' couldn't be loaded because it is not in the build order"));
  // A second engine in the same process keeps its own, and the first one's stays.
  auto again = bootOn(c, "Two");
  // Both engines are alive at this point, so the kept instance must belong to an engine and not to
  // the process.
  Keeper* second = keptInstance<Keeper>(again->engine());
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(keptInstance<Keeper>(h->engine()), first);
}

TEST(Hooks, ContentBindsButtonCallsToComponentMethodsWithArguments) {
  TempContent c;
  // An entry without "component" calls the object itself, as with SetActive. The argument follows
  // the method: none for Click, a number for Pick, a boolean for SetActive.
  c.write("scenes/S.json", R"({"objects": [
    {"name": "Ctrl", "components": [{"type": "Recorder"}]},
    {"name": "Panel", "active": true},
    {"name": "Btn", "components": [{"type": "Clicker", "onClick": [
       {"target": "Ctrl", "component": "Recorder", "method": "Click"},
       {"target": "Ctrl", "component": "Recorder", "method": "Pick", "arg": 4},
       {"target": "Panel", "method": "SetActive", "arg": false}]}]}
  ]})");
  auto h = bootOn(c, "S");
  auto* rec = h->engine().find("Ctrl")->getComponent<Recorder>();
  // The calls run inside invoke, so the results can be read without stepping a frame.
  h->engine().find("Btn")->getComponent<Clicker>()->onClick.invoke();
  EXPECT_EQ(rec->clicks, 1);
  EXPECT_EQ(rec->lastArg, 4);
  EXPECT_EQ(h->engine().find("Panel"), nullptr);
}

// Every broken file stops the load with one message naming file, object, component and field.
TEST(Services, EngineRefusesASetWithAServiceMissing) {
  TempContent c;
  EngineConfig cfg;
  cfg.contentDir = c.dir();
  EXPECT_THROW(Engine(cfg, EngineServices{}), std::invalid_argument);
  // Starts from a full set and takes one service away, so the message must name exactly that one.
  EngineServices noSecond = defaultLocalServices();
  noSecond.secondAds.reset();
  try {
    Engine e(cfg, std::move(noSecond));
    ADD_FAILURE() << "accepted a set without the second ad network";
  } catch (const std::invalid_argument& err) {
    EXPECT_STREQ(err.what(), "Engine: no second ad network was given");
  }
  // The same empty content folder works with a full set, so the refusals above come from the
  // services.
  EXPECT_NO_THROW(Engine(cfg, defaultLocalServices()));
}
