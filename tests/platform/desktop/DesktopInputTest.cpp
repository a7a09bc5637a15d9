// SDL events into the engine's input and the window loop's actions: the mouse,
// touches counted once, one finger as the pointer, the back key, the device
// layout (the banner's strip, the letterboxed view) and high-density windows,
// background and device events.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/backends/desktop/DesktopInput.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "support/Fixture.h"

using namespace crtest;
using Action = cr::DesktopInput::Action;

namespace {
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x, e.motion.y = y;
  } else {
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x, e.button.y = y;
  }
  return e;
}
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x, e.tfinger.y = y;
  return e;
}
SDL_Event key(SDL_Scancode sc, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = sc;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}
SDL_Event window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}
SDL_Event plain(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

struct Desk {
  TempContent c;
  std::unique_ptr<cr::HeadlessRunner> h;
  cr::DesktopInput in;
  Desk(int ww = 480, int wh = 720, int dw = 480, int dh = 720) {
    h = boot(c.dir());
    in.setWindow(ww, wh, dw, dh);
    h->engine().setDeviceSize(dw, dh);
  }
  Action feed(const SDL_Event& e) { return in.handle(e, h->engine().input()); }
  cr::Input& input() { return h->engine().input(); }
  void frame() { h->step(); }
};
}  // namespace

TEST(DesktopInput, MouseAndTouchBecomeOnePointerCountedOnce) {
  {  // The mouse, in game-view pixels from the bottom-left. 480 x 720: the
     // banner's strip is 68 pixels tall, the view 435 x 652 from (22, 68).
    Desk d;
    d.feed(mouse(SDL_MOUSEBUTTONDOWN, 240, 600));
    d.frame();
    EXPECT_TRUE(d.input().pointerWentDown());
    EXPECT_EQ(d.input().pointerPosition(), (cr::Vec2{218, 120}));
    d.feed(mouse(SDL_MOUSEMOTION, 100, 100));
    d.feed(mouse(SDL_MOUSEBUTTONUP, 100, 100));
    d.frame();
    EXPECT_TRUE(d.input().pointerWentUp());
    EXPECT_FALSE(d.input().pointerHeld());
  }
  {  // A touch and the mouse press SDL makes up from it: one press, one release.
    Desk d;
    d.feed(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    d.feed(mouse(SDL_MOUSEBUTTONDOWN, 240, 180, SDL_TOUCH_MOUSEID));
    d.feed(mouse(SDL_MOUSEMOTION, 240, 180, SDL_TOUCH_MOUSEID));
    d.frame();
    EXPECT_EQ(d.input().eventsThisFrame(), 1);
    EXPECT_TRUE(d.input().pointerWentDown());
    EXPECT_EQ(d.input().pointerPosition(), (cr::Vec2{218, 540}));
    d.feed(finger(SDL_FINGERUP, 7, 0.5f, 0.25f));
    d.feed(mouse(SDL_MOUSEBUTTONUP, 240, 180, SDL_TOUCH_MOUSEID));
    d.frame();
    EXPECT_EQ(d.input().eventsThisFrame(), 1);
    EXPECT_TRUE(d.input().pointerWentUp());
  }
  {  // A second finger is not a second pointer.
    Desk d;
    d.feed(finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f));
    d.feed(finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f));
    d.feed(finger(SDL_FINGERMOTION, 2, 0.8f, 0.8f));
    d.frame();
    EXPECT_EQ(d.input().pointerPosition(), (cr::Vec2{26, 648}));
    d.feed(finger(SDL_FINGERUP, 2, 0.8f, 0.8f));
    d.frame();
    EXPECT_TRUE(d.input().pointerHeld());
    d.feed(finger(SDL_FINGERUP, 1, 0.1f, 0.1f));
    d.frame();
    EXPECT_FALSE(d.input().pointerHeld());
  }
  {  // Going to the background lets a held pointer go.
    Desk d;
    d.feed(mouse(SDL_MOUSEBUTTONDOWN, 240, 360));
    d.frame();
    d.in.releasePointer(d.input());
    d.frame();
    EXPECT_TRUE(d.input().pointerWentUp());
    EXPECT_FALSE(d.in.pointerHeld());
  }
}

TEST(DesktopInput, PointsOnTheBarsAndDenseWindowsMapIntoTheView) {
  {  // 800 x 600: an 85-pixel strip, the view 343 x 515 from (228, 85).
    Desk d(800, 600, 800, 600);
    EXPECT_EQ(d.h->engine().screenWidth(), 343);
    d.feed(mouse(SDL_MOUSEBUTTONDOWN, 400, 150));
    d.frame();
    EXPECT_EQ(d.input().pointerPosition(), (cr::Vec2{172, 450}));
  }
  {  // Twice as many drawable pixels as window points: a 135-pixel strip, the
     // view 870 x 1305 from (45, 135).
    Desk d(480, 720, 960, 1440);
    EXPECT_EQ(d.h->engine().screenWidth(), 870);
    d.feed(mouse(SDL_MOUSEBUTTONDOWN, 240, 180));
    d.frame();
    EXPECT_EQ(d.input().pointerPosition(), (cr::Vec2{435, 1080}));
  }
  {  // A press on the strip or the bars is not a press on the game.
    Desk d;
    for (cr::Vec2 p : {cr::Vec2{240, 30}, cr::Vec2{5, 400}, cr::Vec2{475, 400}}) {
      d.feed(mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(p.x), static_cast<int>(p.y)));
      d.frame();
      EXPECT_FALSE(d.input().pointerWentDown()) << p.x << ", " << p.y;
      d.feed(mouse(SDL_MOUSEBUTTONUP, static_cast<int>(p.x), static_cast<int>(p.y)));
      d.frame();
      EXPECT_FALSE(d.input().pointerWentUp());
    }
  }
}

TEST(DesktopInput, BackKeysAndLoopActions) {
  struct KeyCase {
    SDL_Scancode sc;
    bool repeat;
    bool back;
  } keys[] = {{SDL_SCANCODE_ESCAPE, false, true},
              {SDL_SCANCODE_AC_BACK, false, true},
              {SDL_SCANCODE_ESCAPE, true, false},
              {SDL_SCANCODE_SPACE, false, false}};
  for (const KeyCase& k : keys) {
    Desk d;
    d.feed(key(k.sc, k.repeat));
    d.frame();
    EXPECT_EQ(d.input().backKeyDown(), k.back) << SDL_GetScancodeName(k.sc) << (k.repeat ? " (repeat)" : "");
  }
  struct ActionCase {
    SDL_Event ev;
    Action expect;
    const char* what;
  } actions[] = {
      {plain(SDL_QUIT), Action::Quit, "quit"},
      {plain(SDL_APP_TERMINATING), Action::Quit, "terminating"},
      {plain(SDL_APP_WILLENTERBACKGROUND), Action::Background, "app to background"},
      {plain(SDL_APP_DIDENTERFOREGROUND), Action::Foreground, "app to foreground"},
      {window(SDL_WINDOWEVENT_MINIMIZED), Action::Background, "minimised"},
      {window(SDL_WINDOWEVENT_FOCUS_LOST), Action::Background, "focus lost"},
      {window(SDL_WINDOWEVENT_RESTORED), Action::Foreground, "restored"},
      {window(SDL_WINDOWEVENT_FOCUS_GAINED), Action::Foreground, "focus gained"},
      {window(SDL_WINDOWEVENT_SIZE_CHANGED), Action::Resized, "resized"},
      {plain(SDL_RENDER_DEVICE_RESET), Action::DeviceReset, "device reset"},
      {plain(SDL_RENDER_TARGETS_RESET), Action::DeviceReset, "targets reset"},
      {window(SDL_WINDOWEVENT_MOVED), Action::None, "moved"},
  };
  Desk d;
  for (const ActionCase& a : actions) EXPECT_EQ(d.feed(a.ev), a.expect) << a.what;
}
