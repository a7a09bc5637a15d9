/*
 * Plays one finger on the headless runner: it works out where a touch would land, then presses,
 * drags and lifts there. Most reads of the scene are handed on to the helpers in next::, and what
 * is added here is time, since reach() wants a button to keep its pixel over several frames
 * counted by frames_. Touches step the game through frame(), so the owner's hook runs in the
 * middle of them. A drag is press(), moveTo(), then release(), with holding_ true in between,
 * while tap() is complete in itself.
 */
#include "app/Finger.h"

#include <algorithm>
#include <cmath>

#include "game/NextAction.h"
#include "platform/backends/headless/HeadlessRunner.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace cr::app {

namespace {

// Frames a button must stand still before the child taps it.
constexpr int kSteadyFrames = 5;

// Points of a rectangle to try, as fractions of its width and height: the
// centre first, then further out.
constexpr Vec2 kSpots[] = {{0.5f, 0.5f},  {0.5f, 0.3f},  {0.5f, 0.7f}, {0.3f, 0.5f}, {0.7f, 0.5f},
                           {0.3f, 0.3f},  {0.7f, 0.3f},  {0.3f, 0.7f}, {0.7f, 0.7f}, {0.5f, 0.15f},
                           {0.5f, 0.85f}, {0.15f, 0.5f}, {0.85f, 0.5f}};

// Compares owners, not colliders, so a second collider on the same object still counts as that
// object.
bool sameObject(const Collider* c, const SceneObject& o) { return c && &c->object() == &o; }

}  // namespace

Finger::Finger(HeadlessRunner& runner) : runner_(runner) {}

Engine& Finger::engine() { return runner_.engine(); }

void Finger::frame() {
  runner_.step();
  // Counted before the hook runs, so a reach() made inside the hook already belongs to the new
  // frame.
  ++frames_;
  // Entries are keyed by address and are not removed one by one; after a clear, a button has to
  // earn its steady frames again.
  if (seen_.size() > 512) seen_.clear();
  if (hook_) hook_();
}

std::vector<Button*> Finger::buttons(const std::string& hook) { return next::buttons(engine(), hook); }

const HookArg* Finger::boundArg(const Button& b, const std::string& hook) { return next::boundArg(b, hook); }

std::optional<Vec2> Finger::reachNow(Button& b) { return next::buttonPixel(engine(), b); }

std::optional<Vec2> Finger::reach(Button& b) {
  Seen& s = seen_[&b];
  // A second call in the same frame answers from the stored result, so the count grows once a
  // frame however often it is asked.
  if (s.frame == frames_) return s.count >= kSteadyFrames ? std::optional<Vec2>(s.pixel) : std::nullopt;
  std::optional<Vec2> now = reachNow(b);
  // The button must have been looked at on the previous frame too: first seen on frame 10 and
  // polled each frame, it is accepted on frame 14, and one skipped frame starts again at 1. The
  // count > 0 test matters at frame 0, where a new entry's frame of -1 would pass for the previous
  // one.
  bool still = now && s.frame == frames_ - 1 && s.count > 0 && std::fabs(now->x - s.pixel.x) < 0.5f &&
               std::fabs(now->y - s.pixel.y) < 0.5f;
  s.count = now ? (still ? s.count + 1 : 1) : 0;
  s.frame = frames_;
  if (now) s.pixel = *now;
  return s.count >= kSteadyFrames ? now : std::nullopt;
}

std::optional<std::pair<Button*, Vec2>> Finger::reachAny(const std::string& hook) {
  std::optional<std::pair<Button*, Vec2>> found;
  next::Look look(engine());       // one view of the scene for all of them
  for (Button* b : buttons(hook))  // every one is looked at, so each keeps its steadiness count
    if (auto p = reach(*b); p && !found) found = std::make_pair(b, *p);
  return found;
}

Vec2 Finger::pixelOf(Vec3 world) const { return runner_.pixelOf(world); }

Vec3 Finger::worldOf(Vec2 pixel) const { return next::worldOf(runner_.engine(), pixel); }

bool Finger::onAd(Vec2 pixel) const { return next::onAd(runner_.engine(), pixel); }

bool Finger::screenDimmed() const { return next::screenDimmed(runner_.engine()); }

bool Finger::clearForWorld(Vec2 pixel) { return next::clearForWorld(engine(), pixel); }

Vec3 Finger::centreOf(const Collider& c) { return next::centreOf(c); }

Collider* Finger::liveCollider(const SceneObject& o) { return next::liveCollider(o); }

void Finger::tap(Vec2 pixel) {
  if (touchHook_) touchHook_();
  runner_.pressAt(pixel);
  frame();
  runner_.release();
  frame();
}

SceneObject* Finger::press(SceneObject& piece, const std::function<bool(SceneObject&)>& alsoFine) {
  Collider* c = liveCollider(piece);
  // Refused while something is held, since one finger cannot press twice.
  if (!c || holding_) return nullptr;
  Rect r = c->worldBounds();
  // Spots where the piece is the only collider under the finger come first;
  // spots shared with other colliders are tried after, and checked.
  std::vector<Vec3> alone, shared;
  for (Vec2 s : kSpots) {
    Vec3 world{r.x + s.x * r.w, r.y + s.y * r.h, 0};
    // The spots are fractions of the bounding box, and a box can have corners outside the
    // collider's shape.
    if (!c->overlapPoint({world.x, world.y}) || !clearForWorld(pixelOf(world))) continue;
    auto hits = engine().physics().overlapPoint({world.x, world.y});
    bool only = std::all_of(hits.begin(), hits.end(), [&](Collider* h) { return sameObject(h, piece); });
    (only ? alone : shared).push_back(world);
  }
  // With three spots alone and five shared, the four tries below take all three and one shared.
  alone.insert(alone.end(), shared.begin(), shared.end());
  int tries = 0;
  for (Vec3 world : alone) {
    if (++tries > 4) break;
    if (touchHook_) touchHook_();
    runner_.pressAt(pixelOf(world));
    // Set before the frame, so the hook sees the finger as holding.
    holding_ = true;
    frame();
    SceneObject* got = engine().input().pressedObject();
    if (got && (got == &piece || (alsoFine && alsoFine(*got)))) return got;
    // A wrong pick is let go at once; with two frames a try, a failed press can cost eight frames.
    release();
  }
  return nullptr;
}

void Finger::moveTo(Vec2 pixel, int frames) {
  Vec2 from = runner_.pointer();
  frames = std::max(1, frames);
  // Even steps from where the pointer stood: from x 100 to 200 in 4 frames it goes 125, 150, 175,
  // 200.
  for (int i = 1; i <= frames; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(frames);
    runner_.moveTo({from.x + (pixel.x - from.x) * t, from.y + (pixel.y - from.y) * t});
    frame();
  }
}

void Finger::release() {
  runner_.release();
  holding_ = false;
  frame();
}

Vec2 Finger::pointer() const { return runner_.pointer(); }

}  // namespace cr::app
