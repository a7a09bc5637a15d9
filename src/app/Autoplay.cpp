#include "app/Autoplay.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <stdexcept>
#include <string_view>
#include <variant>

#include "app/Finger.h"
#include "eating/Eating.h"
#include "game/NextAction.h"
#include "game/VisitSteps.h"
#include "game/WorkshopStep.h"
#include "machine/MakingMachineCollision.h"
#include "menus/GrownUpCheck.h"
#include "order/CashCounter.h"
#include "order/CashCounterCollision.h"
#include "platform/adsdk/PrimaryAdSdk.h"
#include "platform/adsdk/SecondAdSdk.h"
#include "platform/backends/headless/HeadlessRunner.h"
#include "platform/backends/sdl/Offscreen.h"
#include "platform/core/Engine.h"
#include "platform/core/Persistent.h"
#include "platform/core/Random.h"
#include "platform/lang/Strings.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "process/CupCollision.h"
#include "process/CuttingSpoonCollision.h"
#include "shell/CashDrag.h"
#include "shell/MakingItemsDrag.h"
#include "shell/RollsDrag.h"
#include "shell/SpoonDrag.h"

namespace cr::app {

namespace {

// A phase that ran past its bound; the text says what the child was waiting for.
struct Stuck : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The plan's stopWhen held: the run ends where the game stands.
struct Stopped {};

constexpr double kFps = 60;
constexpr double kRetapSeconds = 3.0;   // a tap that changed nothing is tried again after this
constexpr double kAdLookSeconds = 1.0;  // real seconds a child looks at an ad card before closing it
constexpr float kCarrySpeed = 6.0f;     // world units per second of a carried piece
constexpr double kHoldSeconds = 2.0;    // held on the target before letting go and trying again
constexpr int kRestFrames = 120;        // frames without a scene change for the game to be at rest
constexpr int kSameFrames = 10;         // frames the screen shows the same step before the child goes on

// Where things stand on the screen: the game's own reads (game/NextAction.h),
// the ones the helping hand shows from.
using next::isSpoon;
using next::pieceOnOffer;
using next::takerCollider;

class Visits {
 public:
  Visits(HeadlessRunner& runner, const AutoplayPlan& plan)
      : finger_(runner), plan_(plan), choices_(plan.seed ^ 0x9e3779b97f4a7c15ULL), refuseChecks_(plan.settleFirst) {
    finger_.setFrameHook([this] { perFrame(); });
    // A phase's picture is what the child sees at its first touch.
    finger_.setTouchHook([this] {
      if (!inHook_ && phaseShot_.empty()) phaseShot_ = shoot();
    });
    loads_ = engine().sceneLoadCount();
  }

  AutoplayResult run() {
    AutoplayResult result;
    try {
      playVisits(result);
    } catch (const Stopped&) {
      // Ended where the game stands, the finger lifted (it reaches the game with the next frame).
      finger_.runner().release();
      result.finished = true;
      result.stopped = true;
    }
    return result;
  }

 private:
  void playVisits(AutoplayResult& result) {
    using Phase = void (Visits::*)();
    for (int v = 1; v <= plan_.visits; ++v) {
      auto wallStart = std::chrono::steady_clock::now();
      std::vector<std::pair<const char*, Phase>> phases = {
          {visit::kMenu, &Visits::menu},
          {visit::kOrder, &Visits::order},
          {visit::kPayment, &Visits::payment},
          {visit::kMachine, &Visits::machine},
          {visit::kMixing, &Visits::mixing},
          {visit::kTopping, &Visits::topping},
          {visit::kScraping, &Visits::scraping},
          {visit::kCup, &Visits::cup},
          {visit::kDecoration, &Visits::decoration},
          {visit::kEating, &Visits::eating},
          {v < plan_.visits ? "next" : "home", v < plan_.visits ? &Visits::next : &Visits::home}};
      // Later visits begin with the order; the first where the game stands.
      size_t first = 1;
      if (v == 1 && !pickUp(result, first)) return;
      phases.erase(phases.begin(), phases.begin() + static_cast<long>(first));
      if (v == 1 && !plan_.stopBefore.empty()) {
        // The run ends as that step begins, or at once when the visit is past it.
        auto stop = std::find_if(phases.begin(), phases.end(), [&](auto& p) { return plan_.stopBefore == p.first; });
        phases.erase(stop, phases.end());
      }

      phaseIndex_ = 0;
      for (auto& [name, play] : phases) {
        ++phaseIndex_;
        visit_ = v;
        phaseName_ = name;
        phaseShot_.clear();
        lastTap_.clear();
        adShot_ = false;
        checkShot_ = false;
        phaseStart_ = engine().time().time;
        phaseFrame_ = finger_.frames();
        waiting_ = name;
        PhaseTime t;
        t.visit = v;
        t.phase = name;
        stopIfAsked();
        try {
          (this->*play)();
        } catch (const Stuck& s) {
          phaseName_ += "-stuck";
          shoot();
          result.failedVisit = v;
          result.failedPhase = name;
          result.failure = s.what();
          return;
        }
        t.gameSeconds = engine().time().time - phaseStart_;
        t.frames = finger_.frames() - phaseFrame_;
        t.screenshot = phaseShot_.empty() ? shoot() : phaseShot_;
        if (result.visitGameSeconds.size() < static_cast<size_t>(v))
          result.visitGameSeconds.resize(static_cast<size_t>(v), 0.0);
        result.visitGameSeconds[static_cast<size_t>(v - 1)] += t.gameSeconds;
        if (plan_.keepPhases) result.phases.push_back(t);
        if (plan_.onPhase) plan_.onPhase(t);
      }
      if (v == 1 && !plan_.stopBefore.empty()) {
        result.stopped = true;
        break;
      }
      result.visitWallSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
    }
    result.finished = true;
  }

  void stopIfAsked() {
    if (plan_.stopWhen && plan_.stopWhen(visit_, phaseName_)) throw Stopped();
  }
  Engine& engine() { return finger_.engine(); }
  double now() { return engine().time().time; }

  // Before the first visit: the game is let come to rest (with `settleFirst`),
  // a loading scene on its way is let finish, then the phase to begin with is
  // read from the screen (see phaseOnScreen). False, with the failure in
  // `result` (phase "loading"), when the game does not get there in time.
  bool pickUp(AutoplayResult& result, size_t& first) {
    visit_ = 1;
    phaseName_ = "loading";
    phaseStart_ = now();
    phaseFrame_ = finger_.frames();
    std::optional<size_t> found;
    try {
      if (plan_.settleFirst)
        playUntil("the game to come to rest (no scene change for a while, the screen not covered)",
                  [&] { return framesInScene_ >= kRestFrames && !finger_.screenDimmed(); });
      // A grown-up check the other hands opened over an ad card holds the loading scene
      // (the card cannot be closed under it): the grown-up closes it first.
      playUntil(
          "the loading scene to hand over", [&] { return engine().activeScene() != "LoadingScene" && framesInScene_ >= 1; },
          [&] { answerGrownUpCheck(); });
      // After other hands: the same answer for a few frames (buttons count as
      // there once they stand still). A game at a scene's start needs no look.
      int same = 0;
      const int needed = plan_.settleFirst ? kSameFrames : 0;
      playUntil("a step of the visit on the screen", [&] {
        std::optional<size_t> now = phaseOnScreen();
        same = now && now == found ? same + 1 : 0;
        found = now;
        return found && same >= needed;
      });
      refuseChecks_ = false;
    } catch (const Stuck& s) {
      result.failedVisit = 1;
      result.failedPhase = "loading";
      result.failure = s.what();
      return false;
    }
    first = *found;
    return true;
  }

  // The step of the visit the screen shows, as an index into the phase list;
  // nothing while the workshop is between two steps (pieces moving in or out).
  // A button counts as reached once it stands still (the finger's reach).
  std::optional<size_t> phaseOnScreen() {
    Engine& e = engine();
    const std::string& scene = e.activeScene();
    if (scene == "MainMenu") return 0;
    if (scene == "LevelSelection") return e.findObjectOfType<CashCounter>() ? 2 : 1;
    if (scene != "IceCreamMaking") return std::nullopt;
    auto reach = [&](const std::string& hook, std::optional<int>) -> Button* {
      auto found = reachable(hook);
      return found.empty() ? nullptr : found.front().first;
    };
    const char* step = next::workshopStep(e, next::StepSigns::Shown, reach).step;
    if (!step) return std::nullopt;
    const auto* at = std::find_if(std::begin(visit::kSteps), std::end(visit::kSteps),
                                  [&](const char* s) { return std::string_view(s) == step; });
    return static_cast<size_t>(at - std::begin(visit::kSteps));
  }

  // --- every frame -------------------------------------------------------------
  void perFrame() {
    if (long long l = engine().sceneLoadCount(); l != loads_) {
      loads_ = l;
      framesInScene_ = 0;
    } else {
      ++framesInScene_;
    }
    // The bound: game time, or frames when game time stands still.
    long long frames = finger_.frames() - phaseFrame_;
    if (now() - phaseStart_ > plan_.phaseLimitSeconds)
      throw Stuck("waited " + std::to_string(static_cast<int>(plan_.phaseLimitSeconds)) + " s of game time for " + waiting_);
    if (frames > static_cast<long long>(plan_.phaseLimitSeconds * kFps * 3))
      throw Stuck("waited " + std::to_string(frames) + " frames, the game's time standing still, for " + waiting_);
    stopIfAsked();
    if (inHook_) return;
    closeAdCard();
  }

  // A full-screen ad card is closed with its close button once the child has looked at it.
  void closeAdCard() {
    std::optional<adsdk::FullScreenCard> card = engine().primaryAds().overlay().card;
    if (!card) card = engine().secondAds().overlay().card;
    if (!card) {
      cardSince_ = -1;
      return;
    }
    double real = engine().time().unscaledTime;
    if (cardSince_ < 0) cardSince_ = real;
    if (real - cardSince_ < kAdLookSeconds || finger_.holding()) return;
    const auto& r = card->closeButton;
    const DeviceLayout& d = engine().device();
    const Vec2 pixel = d.deviceToView(d.devicePixel({r.x + r.width / 2, r.y + r.height / 2}));
    inHook_ = true;
    if (!adShot_) {  // one picture of the covering ad per phase
      adShot_ = true;
      std::string name = phaseName_;
      phaseName_ += "-ad";
      shoot();
      phaseName_ = name;
    }
    finger_.tap(pixel);
    inHook_ = false;
    cardSince_ = -1;
  }

  // --- waiting and touching ----------------------------------------------------
  // Steps frames until `done`; before each frame `act` may touch something (and
  // say, through waiting_, what it is waiting for when it does not).
  void playUntil(const std::string& what, const std::function<bool()>& done, const std::function<void()>& act = {}) {
    while (!done()) {
      waiting_ = what;
      if (!answerOffer() && act) {
        act();
        if (done()) return;
      }
      finger_.frame();
    }
  }
  // The grown-up check, when an address asks for it: the grown-up reads the
  // question, types its answer on the pad, one key a call, and taps OK.
  bool answerGrownUpCheck() {
    auto ok = finger_.reachAny("Ok");
    if (!ok) return false;
    // A check other hands opened before the grown-up took over is not theirs to pass.
    if (refuseChecks_) {
      auto close = finger_.reachAny("Close");
      if (close) finger_.tap(close->second);
      return close.has_value();
    }
    GrownUpCheck* check = keptInstance<GrownUpCheck>(engine());
    if (!check || !check->asking() || !check->question || !check->entry) return false;
    const std::optional<int> answer = readMultiplication(check->question->text);
    if (!answer) return false;
    std::string typed;
    for (char c : check->entry->text)
      if (c >= '0' && c <= '9') typed += c;
    const std::string want = std::to_string(*answer);
    if (!checkShot_ && typed.empty()) {
      checkShot_ = true;
      const std::string name = phaseName_;
      phaseName_ += "-check";
      shoot();
      phaseName_ = name;
    }
    if (typed == want) {
      finger_.tap(ok->second);
      return true;
    }
    if (typed.size() >= want.size() || want.compare(0, typed.size(), typed) != 0) return false;
    const int next = want[typed.size()] - '0';
    for (Button* b : finger_.buttons("Digit")) {
      const HookArg* arg = Finger::boundArg(*b, "Digit");
      if (!arg || !std::holds_alternative<int>(*arg) || std::get<int>(*arg) != next) continue;
      if (auto p = finger_.reach(*b)) {
        finger_.tap(*p);
        return true;
      }
    }
    return false;
  }
  // "... what is seven times eight?" as a grown-up reads it, in the language
  // shown: the question's text is matched against its table text, whose {left}
  // and {right} are number words of the same table. 56.
  std::optional<int> readMultiplication(const std::string& text) {
    Strings& s = engine().strings();
    const std::string form = s.text("grownup.question");
    const size_t l = form.find("{left}"), r = form.find("{right}");
    if (l == std::string::npos || r == std::string::npos || r < l) return std::nullopt;
    const std::string before = form.substr(0, l), middle = form.substr(l + 6, r - l - 6), after = form.substr(r + 7);
    if (text.size() < before.size() + middle.size() + after.size() || text.compare(0, before.size(), before) != 0 ||
        text.compare(text.size() - after.size(), after.size(), after) != 0)
      return std::nullopt;
    const std::string words = text.substr(before.size(), text.size() - before.size() - after.size());
    auto number = [&](const std::string& w) -> std::optional<int> {
      for (int n = 2; n <= 9; ++n)  // the check's factors
        if (s.text(GrownUpCheck::numberKey(n)) == w) return n;
      return std::nullopt;
    };
    // The words hold no copy of the middle, so its first place splits them.
    const size_t m = words.find(middle);
    if (middle.empty() || m == std::string::npos) return std::nullopt;
    const auto a = number(words.substr(0, m)), b = number(words.substr(m + middle.size()));
    if (!a || !b) return std::nullopt;
    return *a * *b;
  }

  // The grown-up check first (see answerGrownUpCheck); then the workshop's
  // rewarded-video popups (opened by a tap on a locked item, which the autoplay
  // never taps, but other hands may): the offer is taken or declined as the
  // child likes, a notice is closed. True when it tapped.
  bool answerOffer() {
    if (answerGrownUpCheck()) return true;
    if (engine().activeScene() != "IceCreamMaking") return false;
    std::optional<Vec2> yes, no, notice;
    const char* noticeHook = nullptr;
    {
      next::Look look(engine());  // the buttons are looked at together, nothing tapped meanwhile
      for (Button* b : engine().findObjectsOfType<Button>()) {
        if (!b->isActiveAndEnabled()) continue;
        if (Finger::boundArg(*b, "YesPressed")) yes = finger_.reach(*b);
        else if (Finger::boundArg(*b, "NoPressed")) no = finger_.reach(*b);
        else
          for (const char* hook : {"OKButtonPressedForNoInternet", "OkButtonPressedForRewardedVideoNotAvailable"})
            if (Finger::boundArg(*b, hook))
              if (auto p = finger_.reach(*b)) notice = p, noticeHook = hook;
      }
    }
    if (notice) return tapHook(noticeHook, notice);
    if (!yes || !no) return false;
    const bool watch = chance();
    return tapHook(watch ? "YesPressed" : "NoPressed", watch ? yes : no);
  }
  void idle(double gameSeconds) {
    double end = now() + gameSeconds;
    playUntil("time to pass", [&] { return now() >= end - 1e-9; });
  }
  bool inScene(const std::string& name) { return engine().activeScene() == name && framesInScene_ >= 1; }

  // Taps the button `pick` finds once it can be reached, again after a while
  // when nothing came of it, until `done`.
  void tapUntil(const std::string& what, const std::function<std::optional<Vec2>()>& pick,
                const std::function<bool()>& done) {
    double last = -1e9;
    playUntil(what, done, [&] {
      if (now() - last < kRetapSeconds) return;
      if (auto p = pick()) {
        finger_.tap(*p);
        last = now();
      }
    });
  }
  std::function<std::optional<Vec2>()> button(const std::string& hook) {
    return [this, hook]() -> std::optional<Vec2> {
      if (auto b = finger_.reachAny(hook)) return b->second;
      return std::nullopt;
    };
  }
  // A button bound to `hook` with this int argument.
  std::function<std::optional<Vec2>()> button(const std::string& hook, int arg) {
    return [this, hook, arg]() -> std::optional<Vec2> {
      next::Look look(engine());
      for (Button* b : finger_.buttons(hook)) {
        const int* bound = std::get_if<int>(Finger::boundArg(*b, hook));
        if (bound && *bound == arg)
          if (auto p = finger_.reach(*b)) return p;
      }
      return std::nullopt;
    };
  }
  // Every button of `hook` that can be reached now, in scene order.
  std::vector<std::pair<Button*, Vec2>> reachable(const std::string& hook) {
    std::vector<std::pair<Button*, Vec2>> out;
    next::Look look(engine());
    for (Button* b : finger_.buttons(hook))
      if (auto p = finger_.reach(*b)) out.push_back({b, *p});
    return out;
  }
  template <class T>
  const T& pick(const std::vector<T>& from) {
    return from[static_cast<size_t>(uniformInt(choices_, 0, static_cast<long long>(from.size()) - 1))];
  }
  // Taps a reachable button of `hook` (at `pixel` when given), unless this
  // phase tapped one a moment ago: a popup that is closing is not tapped twice.
  bool tapHook(const std::string& hook, std::optional<Vec2> pixel = std::nullopt) {
    if (!pixel)
      if (auto b = finger_.reachAny(hook)) pixel = b->second;
    auto last = lastTap_.find(hook);
    if (!pixel || (last != lastTap_.end() && finger_.frames() - last->second < kRetapSeconds * kFps)) return false;
    finger_.tap(*pixel);
    lastTap_[hook] = finger_.frames();
    return true;
  }
  bool chance() { return uniformInt(choices_, 0, 1) == 1; }

  // Picks the piece up (or another piece of its kind that comes up under the
  // finger), carries its point `anchor` onto `dest`, holds it there (circling a
  // little) until `taken`, or lets go after a while; true when taken.
  bool carry(SceneObject& piece, const std::function<bool(SceneObject&)>& sameKind,
             const std::function<Vec3(SceneObject&)>& anchor, const std::function<Vec3()>& dest,
             const std::function<bool(SceneObject&)>& taken) {
    SceneObject* held = finger_.press(piece, sameKind);
    if (!held) {
      finger_.frame();
      return false;
    }
    Ref<SceneObject> ref(held);
    Vec3 grip = finger_.worldOf(finger_.pointer());
    Vec3 goal = grip + (dest() - anchor(*held));
    float distance = std::hypot(goal.x - grip.x, goal.y - grip.y);
    int frames = std::clamp(static_cast<int>(distance / kCarrySpeed * kFps), 15, 90);
    finger_.moveTo(finger_.pixelOf(goal), frames);
    for (int i = 0; i < static_cast<int>(kHoldSeconds * kFps) && ref && !taken(*ref); ++i) {
      float a = static_cast<float>(i) * 2 * std::numbers::pi_v<float> / 40;
      finger_.moveTo(finger_.pixelOf(goal + Vec3{0.12f * std::cos(a), 0.12f * std::sin(a), 0}), 1);
    }
    finger_.release();
    return !ref || taken(*ref);
  }
  // The centre of a piece's collider.
  static Vec3 colliderCentre(SceneObject& o) {
    Collider* c = o.getComponent<Collider>();
    return c ? Finger::centreOf(*c) : o.position();
  }
  template <class Drag>
  static bool offered(SceneObject& o) {
    return o.getComponent<Drag>() && Finger::liveCollider(o);
  }
  template <class Drag>
  static bool dropped(SceneObject& o) {
    return !o.getComponent<Drag>();
  }

  // --- the phases --------------------------------------------------------------
  void menu() {
    double played = -1e9;
    playUntil(
        "the order screen", [&] { return inScene("LevelSelection"); },
        [&] {
          if (engine().activeScene() != "MainMenu") {
            waiting_ = "the loading scene to hand over to the order screen";
            return;
          }
          // The first-run notice for grown-ups is closed with its OK (nothing in it
          // is a question); an exit popup (the back key) is answered no.
          for (const char* hook : {"btnOk", "btnNoClicked"})
            if (tapHook(hook)) return;
          waiting_ = "the play button";
          if (now() - played < kRetapSeconds) return;
          if (auto b = finger_.reachAny("playButtonClickEvent")) {
            finger_.tap(b->second);
            played = now();
          }
        });
  }

  void order() {
    double tapped = -1e9;
    int star = static_cast<int>(uniformInt(choices_, 0, 4));
    playUntil(
        "the banknotes of the payment popup", [&] { return pieceOnOffer<CashDrag>(engine()) != nullptr; },
        [&] {
          // The rating prompt, when it is due: a number of stars, then send.
          if (tapHook("SendButtonClick")) return;
          for (auto& [b, p] : reachable("StarClicked"))
            if (b->object().name().ends_with("_" + std::to_string(star)) && tapHook("StarClicked", p)) return;
          if (tapHook("LaterButtonClick")) return;
          // The customer's order: only the ordered flavour's button can be tapped.
          waiting_ = "the customer's order (a flavour button that can be tapped)";
          if (now() - tapped < kRetapSeconds) return;
          if (auto b = finger_.reachAny("flavourButtonClickEvent")) {
            finger_.tap(b->second);
            tapped = now();
          }
        });
  }

  void payment() {
    double tapped = -1e9;
    playUntil(
        "the workshop scene", [&] { return inScene("IceCreamMaking"); },
        [&] {
          if (engine().activeScene() != "LevelSelection") {
            waiting_ = "the loading scene to hand over to the workshop";
            return;
          }
          if (SceneObject* note = pieceOnOffer<CashDrag>(engine())) {
            Collider* area = takerCollider<CashCounterCollision>(engine());
            if (!area) {
              waiting_ = "the payment area";
              return;
            }
            // Only the note's own position counts, not the finger's.
            carry(
                *note, offered<CashDrag>, [](SceneObject& n) { return n.position(); },
                [&] { return Finger::centreOf(*area); }, dropped<CashDrag>);
            return;
          }
          waiting_ = "the payment's next button";
          if (now() - tapped < kRetapSeconds) return;
          if (auto p = button("nextButtonClickEvent")()) {
            finger_.tap(*p);
            tapped = now();
          }
        });
  }

  void machine() {
    double tapped = -1e9;
    auto spoonOffered = [&] { return pieceOnOffer<SpoonDrag>(engine(), isSpoon) != nullptr; };
    playUntil("the spoon on offer", spoonOffered, [&] {
      SceneObject* onButton = next::machineOnButton(engine());
      if (onButton && now() - tapped >= kRetapSeconds) {
        Vec2 p = finger_.pixelOf(Finger::centreOf(*Finger::liveCollider(*onButton)));
        if (finger_.clearForWorld(p)) {
          finger_.tap(p);
          tapped = now();
          return;
        }
      }
      SceneObject* ingredient = pieceOnOffer<MakingItemsDrag>(engine());
      Collider* machine = takerCollider<MakingMachineCollision>(engine());
      if (!ingredient || !machine) {
        waiting_ = onButton ? "the machine's on button to be reachable" : "an ingredient on offer";
        return;
      }
      carry(
          *ingredient, offered<MakingItemsDrag>, colliderCentre, [&] { return Finger::centreOf(*machine); },
          dropped<MakingItemsDrag>);
    });
  }

  void mixing() {
    SceneObject* found = pieceOnOffer<SpoonDrag>(engine(), isSpoon);
    if (!found) throw Stuck("no spoon on offer");
    Ref<SceneObject> spoon(found);
    auto mixed = [&] { return !spoon || !spoon->getComponent<SpoonDrag>(); };
    playUntil("the mixing to end", mixed, [&] {
      // The child stirs where the mixture lies on the plate.
      std::optional<Vec3> mixture = next::mixtureCentre(engine());
      if (!mixture) {
        waiting_ = "the mixture on the plate";
        return;
      }
      Vec3 plate = *mixture;
      if (!finger_.press(*spoon)) return finger_.frame();
      Vec3 goal = finger_.worldOf(finger_.pointer()) + (plate - spoon->position());
      finger_.moveTo(finger_.pixelOf(goal), 30);
      for (int i = 0; i < 20 * kFps && !mixed(); ++i) {
        float a = static_cast<float>(i) * 2 * std::numbers::pi_v<float> / 90;
        finger_.moveTo(finger_.pixelOf(goal + Vec3{0.4f * std::cos(a), 0.3f * std::sin(a), 0}), 1);
      }
      finger_.release();
    });
  }

  void topping() {
    bool chosen = false;
    double tapped = -1e9;
    auto scraperOffered = [&] {
      return pieceOnOffer<SpoonDrag>(engine(), [](SceneObject& o) { return !isSpoon(o); }) != nullptr;
    };
    playUntil("the scraper on offer", scraperOffered, [&] {
      if (!chosen) {
        waiting_ = "the topping bar";
        auto toppings = reachable("toppingChangeClickEvent");
        if (toppings.empty()) return;
        finger_.tap(pick(toppings).second);
        chosen = true;
        return;
      }
      waiting_ = "the topping's next button";
      if (now() - tapped < kRetapSeconds) return;
      if (auto p = button("nextButtonClickEvent", 1)()) {
        finger_.tap(*p);
        tapped = now();
      }
    });
  }

  void scraping() {
    playUntil(
        "the first roll on offer for the cup", [&] { return pieceOnOffer<RollsDrag>(engine()) != nullptr; },
        [&] {
          SceneObject* scraper = pieceOnOffer<SpoonDrag>(engine(), [](SceneObject& o) { return !isSpoon(o); });
          Collider* cutting = takerCollider<CuttingSpoonCollision>(engine());
          if (!scraper || !cutting) {
            waiting_ = "the scraper and the next cutting line";
            return;
          }
          Collider* blade = next::bladeOf(*scraper);
          if (!blade) {
            waiting_ = "the scraper's blade";
            return;
          }
          carry(
              *scraper, {}, [&](SceneObject&) { return Finger::centreOf(*blade); },
              [&] { return Finger::centreOf(*cutting); }, dropped<SpoonDrag>);
        });
  }

  void cup() {
    playUntil(
        "the decoration tabs", [&] { return finger_.reachAny("decorationSelectionEventClick").has_value(); },
        [&] {
          SceneObject* roll = pieceOnOffer<RollsDrag>(engine());
          Collider* cup = takerCollider<CupCollision>(engine());
          if (!roll || !cup) {
            waiting_ = "a roll on offer and the cup open";
            return;
          }
          carry(
              *roll, offered<RollsDrag>, colliderCentre, [&] { return Finger::centreOf(*cup); }, dropped<RollsDrag>);
        });
  }

  void decoration() {
    // Each tab in turn: open its panel, tap one of its choices.
    std::vector<Ref<Button>> tabs;
    playUntil(
        "the decoration tabs", [&] { return !tabs.empty(); },
        [&] {
          for (auto& [b, p] : reachable("decorationSelectionEventClick")) tabs.emplace_back(b);
        });
    std::set<std::string> kinds;
    for (auto& tab : tabs) {
      if (!tab) continue;
      const auto* panelRef = std::get_if<Ref<SceneObject>>(Finger::boundArg(*tab, "decorationSelectionEventClick"));
      SceneObject* panel = panelRef ? panelRef->get() : nullptr;
      auto choicesIn = [&] {
        std::vector<std::pair<std::string, Vec2>> out;
        for (const std::string hook : visit::kChoiceHooks)
          for (auto& [b, p] : reachable(hook))
            if (panel && b->object().isDescendantOf(panel)) out.push_back({hook, p});
        return out;
      };
      std::vector<std::pair<std::string, Vec2>> choices;
      tapUntil(
          "the choices of the panel " + (panel ? panel->name() : std::string("(none)")),
          [&]() -> std::optional<Vec2> { return tab ? finger_.reach(*tab) : std::nullopt; },
          [&] { return !(choices = choicesIn()).empty(); });
      auto [hook, pixel] = pick(choices);
      finger_.tap(pixel);
      kinds.insert(hook);
    }
    if (kinds.size() < std::size(visit::kChoiceHooks))
      throw Stuck("panels with a cup front, a stick and sprinkles (found " + std::to_string(kinds.size()) + " kinds)");
    idle(2.0);  // the sprinkles fall into the cup
    tapUntil("the tap-to-eat popup", button("nextButtonClickEvent", 2),
             [&] { return engine().findObjectOfType<Eating>() != nullptr; });
  }

  void eating() {
    // The child eats it all up and watches the customer cheer.
    const char* rateAnswer = chance() ? "btnRateUsEventClick" : "btnLaterEventClick";
    double lastTap = -1e9, eatenAt = -1;
    auto eatenUp = [&] {
      Eating* meal = engine().findObjectOfType<Eating>();
      return meal && meal->eatenUp();
    };
    bool endShot = false;
    auto fed = [&] {
      if (!eatenUp()) return false;
      if (eatenAt < 0) eatenAt = now();
      // The rate-us popup may come after the cheer: the leave buttons count once it had its chance.
      const bool done = now() - eatenAt >= Eating::kCheerDelay + Eating::kAfterCheerDelay + 0.1 &&
                        (finger_.reachAny("SelectionBtn").has_value() || finger_.reachAny("HomeBtn").has_value());
      if (done && !endShot) {  // the visit's ending: the empty cup and the cheering customer
        endShot = true;
        const std::string name = phaseName_;
        phaseName_ += "-end";
        shoot();
        phaseName_ = name;
      }
      return done;
    };
    playUntil("the ice cream eaten up and the leave buttons", fed, [&] {
      // The rate-us popup, when it shows: rate or later, as the child likes.
      if (tapHook(rateAnswer)) return;
      if (eatenUp()) {
        waiting_ = "the cheer and the leave buttons";
        return;
      }
      waiting_ = "the customer to take a bite";
      if (now() - lastTap < 0.5) return;
      // Taps on what is left of the ice cream in the cup, never on a button.
      std::vector<Rect> food = next::iceCreamToEat(engine());
      if (food.empty()) return;
      const Rect& r = pick(food);
      const float fx = uniformReal(choices_, 0.25f, 0.75f);
      const float fy = uniformReal(choices_, 0.3f, 0.7f);
      Vec2 p = finger_.pixelOf({r.x + r.w * fx, r.y + r.h * fy, 0});
      if (!finger_.clearForWorld(p)) return;
      finger_.tap(p);
      lastTap = now();
    });
  }

  void leave(const std::string& hook, const std::string& scene) {
    double tapped = -1e9;
    playUntil(
        "the scene " + scene, [&] { return inScene(scene); },
        [&] {
          if (engine().activeScene() != "IceCreamMaking") {
            waiting_ = "the loading scene to hand over to " + scene;
            return;
          }
          if (now() - tapped < kRetapSeconds) return;
          if (auto p = button(hook)()) {
            finger_.tap(*p);
            tapped = now();
          }
        });
  }
  void next() { leave("SelectionBtn", "LevelSelection"); }
  void home() { leave("HomeBtn", "MainMenu"); }

  // Draws the screen as it is now into "visit<v>-<nn>-<phase>.png".
  std::filesystem::path shoot() {
    if (!plan_.renderer || plan_.screenshots.empty()) return {};
    char file[96];
    std::snprintf(file, sizeof file, "visit%d-%02d-%s.png", visit_, phaseIndex_, phaseName_.c_str());
    auto path = plan_.screenshots / file;
    plan_.renderer->render(engine());
    std::string error;
    if (!saveScreenshot(*plan_.renderer, path, &error)) {
      if (plan_.onScreenshotFailed)
        plan_.onScreenshotFailed("cannot write the screenshot " + path.string() + " (" + error + ")");
      else engine().log().warning("autoplay: " + error);
      return {};
    }
    return path;
  }

  Finger finger_;
  const AutoplayPlan& plan_;
  std::mt19937_64 choices_;
  std::string waiting_;
  double phaseStart_ = 0;
  long long phaseFrame_ = 0;
  long long loads_ = 0;
  int framesInScene_ = 0;
  double cardSince_ = -1;
  bool refuseChecks_ = false;  // until the visit is picked up after other hands
  bool inHook_ = false;
  bool adShot_ = false;
  bool checkShot_ = false;  // one picture of the grown-up check per phase
  int visit_ = 0, phaseIndex_ = 0;
  std::string phaseName_;
  std::filesystem::path phaseShot_;
  std::map<std::string, long long> lastTap_;  // frame of each hook's last tap in this phase
};

}  // namespace

AutoplayResult autoplay(HeadlessRunner& runner, const AutoplayPlan& plan) { return Visits(runner, plan).run(); }

}  // namespace cr::app
