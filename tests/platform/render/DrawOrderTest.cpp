// Draw order from scene content: layer, then order, then scene order; canvases
// sort with sprites; elements of a canvas follow the hierarchy.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/DrawOrder.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/render/RenderSupport.h"

using namespace crtest;

namespace {
// Flattens the list to the names of the owning objects, in list order, so a whole draw order
// compares as one vector. A canvas gives one name however many elements it holds.
std::vector<std::string> names(const cr::DrawList& l) {
  std::vector<std::string> out;
  for (auto& i : l.items) out.push_back(i.component->object().name());
  return out;
}
}  // namespace

// Compares the complete list for each scene, so an item that is missing or extra fails a case just
// as a wrong order does.
TEST(DrawOrder, SortsByLayerThenOrderThenSceneOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> objects;  // sprite objects in scene order
    std::vector<std::string> expect;   // back to front
  } cases[] = {
      {"order within a layer",
       {scene::sprite("B", "a", 0, 0, R"("sortingOrder": 2)"), scene::sprite("A", "a", 0, 0, R"("sortingOrder": 1)")},
       {"A", "B"}},
      {"layer before order",
       {scene::sprite("Top", "a", 0, 0, R"("sortingLayer": "Canvas", "sortingOrder": -5)"),
        scene::sprite("Low", "a", 0, 0, R"("sortingOrder": 500)"),
        scene::sprite("Back", "a", 0, 0, R"("sortingLayer": "Background", "sortingOrder": 900)")},
       {"Back", "Low", "Top"}},
      {"ties keep scene order, children after their parent",
       {R"({"name": "P", "components": [{"type": "SpriteRenderer", "sprite": "a"}],
            "children": [{"name": "C", "components": [{"type": "SpriteRenderer", "sprite": "a"}]}]})",
        scene::sprite("Q", "a", 0, 0)},
       {"P", "C", "Q"}},
      {"inactive objects and disabled renderers draw nothing",
       {scene::sprite("Off", "a", 0, 0, "", R"("active": false)"),
        R"({"name": "Disabled", "components": [{"type": "SpriteRenderer", "sprite": "a", "enabled": false}]})",
        scene::sprite("On", "a", 0, 0)},
       {"On"}},
      {"a held piece on layer Canvas order 10 above a canvas of order 5, below one of order 20",
       {R"({"name": "Panel", "components": [{"type": "Canvas", "sortingLayer": "Canvas", "sortingOrder": 5}]})",
        R"({"name": "Popup", "components": [{"type": "Canvas", "sortingLayer": "Canvas", "sortingOrder": 20}]})",
        scene::sprite("Held", "a", 0, 0, R"("sortingLayer": "Canvas", "sortingOrder": 10)"),
        scene::sprite("Plate", "a", 0, 0)},
       {"Plate", "Panel", "Held", "Popup"}},
      {"a nested canvas draws with its parent unless it sorts on its own",
       {R"({"name": "Outer", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [
             {"name": "Inner", "components": [{"type": "Canvas", "sortingOrder": 50}]},
             {"name": "Own", "components": [{"type": "Canvas", "sortingOrder": -3, "overrideSorting": true}]}]})"},
       {"Own", "Outer"}},
  };
  // Each case has its own content and engine, so objects of one scene cannot turn up in the next.
  for (const Case& c : cases) {
    TempContent content;
    solidArt(content, "a", 2, 2, {255, 0, 0});
    content.write("scenes/S.json", scene::file(c.objects));
    auto h = boot(content.dir());
    // No step runs between loading and building, so the order comes from the loaded scene alone.
    h->engine().loadSceneNow("S");
    // In the layer case "Top" has order -5 and still follows "Low" at 500, because order counts
    // only between items of one layer. In the nested case "Inner" asks for order 50 but gives no
    // name of its own, while "Own" overrides sorting and at -3 comes before "Outer" at 1.
    EXPECT_EQ(names(cr::buildDrawList(h->engine())), c.expect) << c.what;
  }
}

// One scene holds a canvas with nested elements, a mask and an image outside a canvas, to show
// which of the list's parts each one reaches.
TEST(DrawOrder, CanvasElementsFollowTheHierarchyAndMasksAreApart) {
  TempContent content;
  solidArt(content, "a", 2, 2, {255, 0, 0});
  content.write("scenes/S.json", scene::file({
                                     R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
           {"name": "Back", "components": [{"type": "Image"}], "children": [
              {"name": "Label", "components": [{"type": "Text", "text": "hi"}]}]},
           {"name": "Hidden", "active": false, "components": [{"type": "Image"}]},
           {"name": "Front", "components": [{"type": "RawImage"}]}]})",
                                     R"({"name": "Mask", "components": [{"type": "SpriteMask", "sprite": "a"}]})",
                                     R"({"name": "Floating", "components": [{"type": "Image"}]})",
                                 }));
  auto h = boot(content.dir());
  h->engine().loadSceneNow("S");
  cr::DrawList l = cr::buildDrawList(h->engine());
  // The mask is not counted here either, as it goes to its own list. The assert stops the test
  // before items[0] is read from an empty list.
  ASSERT_EQ(l.items.size(), 1u);  // an image with no canvas above it draws nothing
  std::vector<std::string> graphics;
  for (cr::Graphic* g : l.items[0].graphics) graphics.push_back(g->object().name());
  // The walk takes a parent, then its children, then the parent's next sibling: "Label" lies over
  // "Back" but under "Front". "Hidden" is inactive and gives no element.
  EXPECT_EQ(graphics, (std::vector<std::string>{"Back", "Label", "Front"}));
  ASSERT_EQ(l.masks.size(), 1u);
  EXPECT_EQ(l.masks[0]->object().name(), "Mask");
}

// The lists gathered along with the draw order must match the engine's own search, in content and
// in order.
TEST(DrawOrder, GathersTheCanvasesAndButtonsTheEngineWouldFind) {
  TempContent content;
  // Each object puts a different state to the test: disabled components on an active object, an
  // inactive object, a child of a destroyed parent, a nested canvas, and a button with no canvas
  // above it.
  content.write("scenes/S.json", scene::file({
                                     R"({"name": "Ui", "components": [{"type": "Canvas"}, {"type": "Button"}], "children": [
           {"name": "Off", "components": [{"type": "Canvas", "enabled": false}, {"type": "Button", "enabled": false}]},
           {"name": "Hidden", "active": false, "components": [{"type": "Button"}]},
           {"name": "Going", "children": [{"name": "GoingButton", "components": [{"type": "Button"}]}]},
           {"name": "Inner", "components": [{"type": "Canvas"}, {"type": "Button"}]}]})",
                                     R"({"name": "Loose", "components": [{"type": "Button"}]})",
                                 }));
  auto h = boot(content.dir());
  cr::Engine& e = h->engine();
  e.loadSceneNow("S");
  // Destroyed this frame: not drawn, but still laid out and tinted like everything the engine finds.
  e.destroy(e.find("Going"));
  // Built with no step after the destroy, so this list and the searches below see the same moment
  // of the frame.
  cr::DrawList l = cr::buildDrawList(e);
  // Generic because it takes lists of canvases and of buttons alike. It keeps their order, so the
  // comparisons check that too.
  auto objects = [](const auto& list) {
    std::vector<std::string> out;
    for (auto* c : list) out.push_back(c->object().name());
    return out;
  };
  EXPECT_EQ(objects(l.canvases), objects(e.findObjectsOfType<cr::Canvas>()));
  EXPECT_EQ(objects(l.buttons), objects(e.findObjectsOfType<cr::Button>()));
  // The literal list guards against both sides being wrong in the same way, such as both empty.
  // "Off" stays although its button is disabled; "Hidden" is missing because its object is
  // inactive.
  EXPECT_EQ(objects(l.buttons), (std::vector<std::string>{"Ui", "Off", "GoingButton", "Inner", "Loose"}));
}
