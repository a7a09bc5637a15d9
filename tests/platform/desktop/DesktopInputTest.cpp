// SDL events into the engine's input and the window loop's actions: the mouse,
// touches counted once, one finger as the pointer, the back key, letterboxing
// and high-density windows, background and device events.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/backends/desktop/DesktopInput.h"
#include "platform/backends/desktop/Letterbox.h"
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
    h->engine().setScreenSize(in.letterbox().w, in.letterbox().h);
  }
  Action feed(const SDL_Event& e) { return in.handle(e, h->engine().input()); }
  cr::Input& input() { return h->engine().input(); }
  void frame() { h->step(); }
};
}  // namespace

TEST(Letterbox, FitsTheLargestTwoByThreeViewCentred) {
  struct Case {
    int w, h;
    cr::Letterbox expect;
  } cases[] = {
      {480, 720, {0, 0, 480, 720}},   {800, 600, {200, 0, 400, 600}}, {480, 1000, {0, 140, 480, 720}},
      {1000, 1000, {166, 0, 667, 1000}}, {0, 0, {0, 0, 1, 1}},
  };
  for (const Case& k : cases) {
    cr::Letterbox b = cr::fitLetterbox(k.w, k.h);
    EXPECT_EQ(b.x, k.expect.x) << k.w << "x" << k.h;
    EXPECT_EQ(b.y, k.expect.y) << k.w << "x" << k.h;
    EXPECT_EQ(b.w, k.expect.w) << k.w << "x" << k.h;
    EXPECT_EQ(b.h, k.expect.h) << k.w << "x" << k.h;
  }
}

TEST(DesktopInput, MouseAndTouchBecomeOnePointerCountedOnce) {
  {  // The mouse, in game-view pixels from the bottom-left.
    Desk d;
    d.feed(mouse(SDL_MOUSEBUTTONDOWN, 240, 600));
    d.frame();
    EXPECT_TRUE(d.input().pointerWentDown());
    EXPECT_EQ(d.input().pointerPosition(), (cr::Vec2{240, 120}));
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
    EXPECT_EQ(d.input().pointerPosition(), (cr::Vec2{240, 540}));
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
    EXPECT_EQ(d.input().pointerPosition(), (cr::Vec2{48, 648}));
    d.feed(finger(SDL_FINGERUP, 2, 0.8f, 0.8f));
    d.frame();
    EXPECT_TRUE(d.input().pointerHeld());
    d.feed(finger(SDL_FINGERUP, 1, 0.1f, 0.1f));
    d.frame();
    EXPECT_FALSE(d.input().pointerHeld());
  }
  {  // Going to the background lets a held pointer go.
    Desk d;
    d.feed(mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    d.frame();
    d.in.releasePointer(d.input());
    d.frame();
    EXPECT_TRUE(d.input().pointerWentUp());
    EXPECT_FALSE(d.in.pointerHeld());
  }
}

TEST(DesktopInput, PointsOnTheBarsAndDenseWindowsMapIntoTheView) {
  {  // 800 x 600: the view is 400 x 600 from x 200.
    Desk d(800, 600, 800, 600);
    d.feed(mouse(SDL_MOUSEBUTTONDOWN, 400, 150));
    d.frame();
    EXPECT_EQ(d.input().pointerPosition(), (cr::Vec2{200, 450}));
  }
  {  // Twice as many drawable pixels as window points.
    Desk d(480, 720, 960, 1440);
    EXPECT_EQ(d.h->engine().screenWidth(), 960);
    d.feed(mouse(SDL_MOUSEBUTTONDOWN, 240, 180));
    d.frame();
    EXPECT_EQ(d.input().pointerPosition(), (cr::Vec2{480, 1080}));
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
