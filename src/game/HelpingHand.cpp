#include "game/HelpingHand.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "process/ScrapeAssist.h"

namespace cr {

namespace {

// 0..1 over [a, b], eased in and out.
float phase(float t, float a, float b) {
  float x = std::clamp((t - a) / (b - a), 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}

// Where the hand waits just off its point before it presses (down-right of the finger tip).
constexpr Vec3 kApproach{0.35f, -0.4f, 0};
constexpr float kPressScale = 0.88f;
constexpr float kStirRadius = 0.5f;

}  // namespace

void HelpingHand::describe(Schema<HelpingHand>& s) {
  s.field("hand", &HelpingHand::hand);
  s.field("idleSeconds", &HelpingHand::idleSeconds, Range::positive(3600));
  s.field("repeatSeconds", &HelpingHand::repeatSeconds, Range::positive(3600));
  s.field("cueSeconds", &HelpingHand::cueSeconds, Range::positive(3600));
  s.field("tapCue", &HelpingHand::tapCue);
  s.field("dragCue", &HelpingHand::dragCue);
  s.field("stirCue", &HelpingHand::stirCue);
}

void HelpingHand::start() {
  if (hand) baseScale_ = hand->localScale().x;
  hide();
  // A scrape that missed is shown again at once, not after the wait.
  for (ScrapeAssist* assist : engine().findObjectsOfType<ScrapeAssist>())
    assist->Missed.add([self = Ref<HelpingHand>(this)] {
      if (self) self->showNow();
    });
}

void HelpingHand::hide() {
  showing_ = false;
  if (hand && hand->activeSelf()) hand->setActive(false);
}

void HelpingHand::update() {
  Engine& e = engine();
  const Input& in = e.input();
  const bool touched = in.pointerWentDown() || in.pointerHeld();
  // While a finger is on the screen the hand waits and its idle time stays at
  // zero; what the step expects then matters only once the cue has played (a
  // new action lets it play again). Otherwise the question, a search of the
  // whole scene, waits for the first frame without a touch, which compares
  // with the action seen before the touch and ends the same way.
  if (touched && !cued_) {
    idle_ = 0;
    hide();
    return;
  }
  next::Action now = next::expectedAction(e);
  if (!now.sameAs(action_)) {  // the step moved on (or something new is asked)
    idle_ = 0;
    cued_ = false;
  }
  action_ = now;
  if (touched) {
    idle_ = 0;
    hide();
    return;
  }
  idle_ += e.time().deltaTime;
  if (now.kind == next::Action::Kind::None) {
    hide();
    // A popup over the step silences the spoken cue too (it would talk over it).
    if (cueSound_ && cueSound_->isPlaying() && next::popupOpen(e)) cueSound_->stop();
    return;
  }
  if (!cued_ && idle_ >= cueSeconds) {
    cued_ = true;
    const std::string& cue = now.kind == next::Action::Kind::Tap    ? tapCue
                             : now.kind == next::Action::Kind::Stir ? stirCue
                                                                    : dragCue;
    if (!cue.empty()) {
      if (SceneObject* o = e.find(cue); o && o->getComponent<AudioSource>()) {
        cueSound_ = o->getComponent<AudioSource>();
        cueSound_->play();
      } else e.log().warning("no sound object \"" + cue + "\" in the scene; the hint's cue is not played");
    }
  }
  if (idle_ < idleSeconds || !hand) {
    hide();
    return;
  }
  pose(std::fmod(idle_ - idleSeconds, std::max(repeatSeconds, 2.8f)));
}

void HelpingHand::pose(float t) {
  using Kind = next::Action::Kind;
  Vec3 at;
  float press = 0;  // 0 up, 1 pressed
  float alpha = phase(t, 0, 0.3f);
  if (action_.kind == Kind::Tap) {
    // Two taps on the spot.
    const float down = phase(t, 0.3f, 0.5f) - phase(t, 0.6f, 0.8f) + phase(t, 0.9f, 1.1f) - phase(t, 1.2f, 1.4f);
    press = down;
    at = action_.to + kApproach * (1 - down);
    alpha *= 1 - phase(t, 1.5f, 1.8f);
  } else {
    // Press on the piece, carry it over, let go (stir: round the plate first).
    press = phase(t, 0.3f, 0.5f);
    const bool stir = action_.kind == Kind::Stir;
    const float carry = stir ? phase(t, 0.5f, 1.2f) : phase(t, 0.5f, 1.8f);
    at = action_.from + kApproach * (1 - press) + (action_.to - action_.from) * carry;
    if (stir) {
      const float round = std::clamp((t - 1.2f) / 1.2f, 0.0f, 1.0f);
      const float a = round * 2 * std::numbers::pi_v<float>;
      at = at + Vec3{kStirRadius * std::sin(a), kStirRadius * 0.6f * (std::cos(a) - 1), 0};
      press -= phase(t, 2.4f, 2.6f);
      alpha *= 1 - phase(t, 2.4f, 2.7f);
    } else {
      press -= phase(t, 1.8f, 2.0f);
      alpha *= 1 - phase(t, 2.0f, 2.3f);
    }
  }
  showing_ = alpha > 0;
  if (!hand->activeSelf()) hand->setActive(true);
  at.z = 0;
  hand->setPosition(at);
  const float s = baseScale_ * (1 - (1 - kPressScale) * press);
  hand->setLocalScale({s, s, 1});
  keepInView();
  if (auto* r = hand->getComponent<SpriteRenderer>()) r->color = {1, 1, 1, alpha};
}

void HelpingHand::keepInView() {
  // Near an edge of the view (a button at the bottom, a piece at a side) the
  // hand moves in just enough to be seen whole; its finger stays on the target
  // as near as it can.
  auto* r = hand->getComponent<SpriteRenderer>();
  Camera* cam = engine().mainCamera();
  if (!r || !cam) return;
  const Rect b = r->worldBounds();
  const Vec3 c = cam->object().position();
  const float left = c.x - cam->halfWidth(), right = c.x + cam->halfWidth();
  const float bottom = c.y - cam->halfHeight(), top = c.y + cam->halfHeight();
  auto shift = [](float lo, float hi, float min, float max) {
    if (hi - lo > max - min) return 0.0f;  // larger than the view: left as it is
    if (lo < min) return min - lo;
    if (hi > max) return max - hi;
    return 0.0f;
  };
  const float dx = shift(b.x, b.x + b.w, left, right), dy = shift(b.y, b.y + b.h, bottom, top);
  if (dx != 0 || dy != 0) hand->setPosition(hand->position() + Vec3{dx, dy, 0});
}

}  // namespace cr
