// Canvases placed on the camera and scaled to the screen; buttons taking taps
// through the real input path before world colliders.
#include <gtest/gtest.h>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/physics/Probe.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "support/Fixture.h"

using namespace crtest;

namespace {

// Stands in for game code behind a button. The hook registered in describe() is what lets a
// scene's onClick entry reach Click() by its name.
class Clicks : public cr::Component {
 public:
  int count = 0;
  void Click() { ++count; }
  static void describe(cr::Schema<Clicks>& s) { s.hook("Click", &Clicks::Click); }
};

// Writes and loads a scene with a camera, the Ctrl object that counts clicks, and the given
// objects. These are pasted straight after Ctrl, so the text must open with a comma, as canvas()
// output does.
std::unique_ptr<cr::HeadlessRunner> bootUi(const TempContent& c, const std::string& objects) {
  c.write("scenes/S.json", R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographicSize": 7.68}]},
    {"name": "Ctrl", "components": [{"type": "Clicks"}]})" +
                               objects + "]}");
  auto h = boot(c.dir());
  // Both types must be registered before the scene loads, because the scene names them as
  // component types.
  h->engine().registry().add<Clicks>("Clicks");
  h->engine().registry().add<Probe>("Probe");
  h->engine().loadSceneNow("S");
  // The journal is shared between boots, so it is emptied here to keep presses from an earlier
  // case out of the next count.
  probeJournal().clear();
  return h;
}

// A button of 200 x 100 canvas units at canvas point (x, y), clicking Ctrl's Clicks.
std::string button(const std::string& name, float x, float y, const std::string& extra = "") {
  // The extra text lands inside the Button component, after onClick, and is given without a
  // leading comma. The result has no leading comma either, so it can be the first child of a
  // canvas.
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
         R"(, 0], "components": [{"type": "Image", "size": [200, 100]},
            {"type": "Button", "onClick": [{"target": "Ctrl", "component": "Clicks", "method": "Click"}])" +
         (extra.empty() ? "" : ", " + extra) + "}]}";
}

// Opens with a comma so that canvases can be chained after Ctrl or after each other. A higher
// order puts a canvas in front, for taps too.
std::string canvas(const std::string& name, int order, const std::string& children) {
  return R"(, {"name": ")" + name + R"(", "components": [{"type": "Canvas", "sortingLayer": "Canvas", "sortingOrder": )" +
         std::to_string(order) + R"(}, {"type": "CanvasScaler", "referenceResolution": [1080, 1920]}],
     "children": [)" +
         children + "]}";
}

}  // namespace

// The canvas origin belongs at the camera's centre, so Mid must show at the middle of the 720 x
// 1080 screen. One canvas unit is 1080 / 1920 = 0.5625 pixels, which puts Off about 574 pixels
// left of centre, near x -214.
TEST(Canvas, SitsOnTheCameraAndScalesItsReferenceResolutionToTheScreen) {
  TempContent c;
  auto h = bootUi(c, canvas("UI", 0, R"({"name": "Off", "position": [-1020.25, 0, 0]},
                                        {"name": "Mid", "position": [0, 0, 0]})"));
  cr::Engine& e = h->engine();
  cr::Camera* cam = e.mainCamera();
  // Moving the camera off the origin shows that the canvas follows it; at (0, 0) a canvas that
  // stayed put would pass too.
  cam->object().setPosition({3, 2, -10});
  h->step();
  cr::SceneObject* ui = e.find("UI");
  // 2 x 7.68 world units over 1920 canvas units.
  EXPECT_NEAR(ui->lossyScale().x, 0.008f, 1e-6f);
  EXPECT_NEAR(ui->position().x, 3, 1e-5f);
  EXPECT_NEAR(ui->position().y, 2, 1e-5f);
  cr::Vec3 mid = cam->worldToScreen(e.find("Mid")->position());
  EXPECT_NEAR(mid.x, 360, 0.01f);
  EXPECT_NEAR(mid.y, 540, 0.01f);
  EXPECT_LT(cam->worldToScreen(e.find("Off")->position()).x, 0) << "local x -1020.25 is off the left edge";
  // A camera that changes size takes the canvas with it on the next frame.
  cam->orthographicSize = 5;
  h->step();
  EXPECT_NEAR(ui->lossyScale().x, 10.0f / 1920, 1e-6f);
}

// The width ratio 720 / 1080 is 0.6667 and the height ratio 1080 / 1920 is 0.5625. A match of 0
// takes the width ratio, the default takes the height ratio, and 0.5 takes their geometric mean,
// sqrt(0.6667 * 0.5625) = 0.61237.
TEST(Canvas, ScaleFactorFollowsTheReferenceAndTheMatchSetting) {
  struct Case {
    const char* scaler;  // empty: none
    int w, h;
    float pixelsPerUnit;
  } cases[] = {
      {R"("referenceResolution": [1080, 1920])", 720, 1080, 0.5625f},  // matches height
      {R"("referenceResolution": [1080, 1920], "matchWidthOrHeight": 0)", 720, 1080, 720.0f / 1080},
      {R"("referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5)", 720, 1080, 0.61237f},
      {R"("referenceResolution": [1920, 1080])", 1080, 720, 720.0f / 1080},
      {"", 720, 1080, 1},
  };
  for (const Case& k : cases) {
    TempContent c;
    std::string comps = R"({"type": "Canvas"})";
    if (*k.scaler) comps += R"(, {"type": "CanvasScaler", )" + std::string(k.scaler) + "}";
    // The holder's uneven scale of 2 by 4 means the canvas must divide out a different amount on
    // each axis to come out uniform in the world.
    c.write("scenes/S.json", R"({"objects": [{"name": "Main Camera", "tag": "MainCamera",
        "components": [{"type": "Camera", "orthographicSize": 5}]},
        {"name": "Holder", "scale": [2, 4, 1], "children": [{"name": "UI", "components": [)" +
                                 comps + "]}]}]}");
    // The runner is built directly here because each case sets its own screen size.
    cr::HeadlessOptions o;
    o.contentDir = c.dir();
    o.width = k.w;
    o.height = k.h;
    cr::HeadlessRunner h(o);
    h.engine().loadSceneNow("S");
    h.step();
    auto* canvasComp = h.engine().find("UI")->getComponent<cr::Canvas>();
    EXPECT_NEAR(canvasComp->scaleFactor(), k.pixelsPerUnit, 1e-4f) << k.scaler;
    // Under a scaled holder the canvas still ends at the right world scale.
    float worldPerUnit = k.pixelsPerUnit * 10.0f / static_cast<float>(k.h);
    // The camera shows 10 world units over the screen's height, so the first case expects 0.5625 *
    // 10 / 1080, about 0.0052, on both axes.
    EXPECT_NEAR(h.engine().find("UI")->lossyScale().x, worldPerUnit, 1e-5f) << k.scaler;
    EXPECT_NEAR(h.engine().find("UI")->lossyScale().y, worldPerUnit, 1e-5f) << k.scaler;
  }
}

// Calls click() directly, with no pointer and no frame step, so only the button's own conditions
// decide. The returned value and the hook's count must agree.
TEST(Button, ClickWorksOnlyWhenInteractableAndActive) {
  struct Case {
    const char* what;
    bool interactable, active, enabled;
    bool clicks;
  } cases[] = {
      {"interactable", true, true, true, true},
      {"not interactable", false, true, true, false},
      {"object inactive", true, false, true, false},
      {"button disabled", true, true, false, false},
  };
  for (const Case& k : cases) {
    TempContent c;
    auto h = bootUi(c, canvas("UI", 0, button("Btn", 0, 0)));
    cr::SceneObject* btnObj = h->engine().find("Btn");
    auto* b = btnObj->getComponent<cr::Button>();
    b->interactable = k.interactable;
    b->setEnabled(k.enabled);
    btnObj->setActive(k.active);
    EXPECT_EQ(b->click(), k.clicks) << k.what;
    EXPECT_EQ(h->engine().find("Ctrl")->getComponent<Clicks>()->count, k.clicks ? 1 : 0) << k.what;
  }
}

// Every case presses the same spot, the screen's centre, and counts both button clicks and presses
// that reach the world collider behind. A graphic in front takes the press even when nothing comes
// of it; only one with raycastTarget off lets it through.
TEST(Button, TapsReachTheTopButtonBeforeWorldCollidersAndPanelsCoverBoth) {
  // A world collider (probe "world") lies under every button position.
  const std::string world = R"(, {"name": "Piece", "components": [{"type": "BoxCollider2D", "size": [20, 20]},
                                                                   {"type": "Probe", "label": "world"}]})";
  struct Case {
    const char* what;
    std::string objects;
    // Moves the pointer to (10, 10) before the release. The centred button spans 112.5 x 56.25
    // pixels around (360, 540), so that point is well outside it.
    bool releaseAway;
    int clicks;
    int worldPresses;
  } cases[] = {
      {"a tap on an interactable button clicks it, the world gets nothing", canvas("UI", 0, button("Btn", 0, 0)) + world,
       false, 1, 0},
      {"a button that is not interactable ignores the tap and still covers the world",
       canvas("UI", 0, button("Btn", 0, 0, R"("interactable": false)")) + world, false, 0, 0},
      {"a press on the button released elsewhere does not click", canvas("UI", 0, button("Btn", 0, 0)) + world, true, 0, 0},
      {"a panel on a higher canvas covers the button and the world",
       canvas("UI", 0, button("Btn", 0, 0)) +
           canvas("Popup", 5, R"({"name": "Panel", "components": [{"type": "Image", "size": [1080, 1920]}]})") + world,
       false, 0, 0},
      {"the button's own label does not cover it",
       canvas("UI", 0, R"({"name": "Btn", "components": [{"type": "Image", "size": [200, 100]},
          {"type": "Button", "onClick": [{"target": "Ctrl", "component": "Clicks", "method": "Click"}]}],
          "children": [{"name": "Label", "components": [{"type": "Text", "text": "Go", "raycastTarget": true}]}]})") +
           world,
       false, 1, 0},
      {"a graphic that takes no pointer does not cover it",
       canvas("UI", 0, button("Btn", 0, 0)) +
           canvas("Popup", 5,
                  R"({"name": "Glow", "components": [{"type": "Image", "size": [1080, 1920], "raycastTarget": false}]})") +
           world,
       false, 1, 0},
      {"away from the button the world gets the press", canvas("UI", 0, button("Btn", 400, 700)) + world, false, 0, 1},
  };
  for (const Case& k : cases) {
    TempContent c;
    auto h = bootUi(c, k.objects);
    // Gives the canvases a frame to take their place and scale on the camera before the press is
    // aimed at them.
    h->step();
    h->pressAt({360, 540});  // the screen's centre, canvas point (0, 0)
    // Press, move and release each get a frame of their own, so the input path handles them one
    // after another.
    h->step();
    if (k.releaseAway) {
      h->moveTo({10, 10});
      h->step();
    }
    h->release();
    h->step();
    EXPECT_EQ(h->engine().find("Ctrl")->getComponent<Clicks>()->count, k.clicks) << k.what;
    EXPECT_EQ(countOf("world.down"), k.worldPresses) << k.what;
  }
}

// The tint is read after a step each time, since it follows the button's state frame by frame. It
// must equal the state's colour exactly after one frame, so a gradual fade would fail here.
TEST(Button, TintShowsPressedAndNotInteractable) {
  TempContent c;
  auto h = bootUi(c, canvas("UI", 0, button("Btn", 0, 0)));
  auto* b = h->engine().find("Btn")->getComponent<cr::Button>();
  auto* img = h->engine().find("Btn")->getComponent<cr::Image>();
  h->step();
  EXPECT_EQ(img->tint(), b->normalColor);
  h->pressAt({360, 540});
  h->step();
  EXPECT_TRUE(b->pressed());
  EXPECT_EQ(img->tint(), b->pressedColor);
  h->release();
  h->step();
  EXPECT_EQ(img->tint(), b->normalColor);
  b->interactable = false;
  h->step();
  EXPECT_EQ(img->tint(), b->disabledColor);
  // The tint multiplies the image's own colour, which tweens and content keep.
  img->color = {1, 0.5f, 1, 1};
  // No frame runs between setting the colour and this read, so the product must already hold:
  // green is 0.5 times the disabled tint's green, and alpha is 1 times its alpha.
  cr::Color drawn = img->drawnColor();
  EXPECT_NEAR(drawn.g, 0.5f * b->disabledColor.g, 1e-6f);
  EXPECT_NEAR(drawn.a, b->disabledColor.a, 1e-6f);
}
