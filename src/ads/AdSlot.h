// AdSlot: one ad object the ad manager holds, and the table of its events.
//
// Every format of the manager (each banner, the interstitial, the rewarded ad,
// the rewarded interstitial, the app-open ad, the native-ad loader) is a slot:
// - the object held now: a field of the manager (tests and the frame update
//   read it), which the slot fills and empties;
// - a serial number that changes whenever the slot takes a new object or is
//   emptied;
// - a table of rows, one per event the format listens to: the event, the word
//   the trace names it by, the log line, and what the manager does.
//
// Every handler a row subscribes runs on the manager's main loop
// (MainLoopQueue) and only while the manager lives; it acts only while its
// object is still the one the slot holds (a handler that waited on the queue
// while the object was replaced does nothing). Then, in this order, it reports
// "event <slot> <word>" to the trace (kind "ad"), runs the row's first action,
// logs the row's line and runs the row's second action.
//
// A load that hands the object over through a callback (rewarded
// interstitial, app-open ad) gets its callback from loadCallback(): the result
// is handled on the main loop while the manager lives, as "<slot> loaded" (the
// object taken, the table subscribed) or "<slot> failed to load" (logged).
#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ads/MainLoopQueue.h"
#include "platform/adsdk/PrimaryAdSdk.h"
#include "platform/core/Component.h"

namespace cr {

// What the slots of one manager share: the manager (their handlers act only
// while it lives), its main-loop queue, and the engine's trace and log.
class AdSlotHost {
 public:
  AdSlotHost(Component& owner, MainLoopQueue& mainLoop) : owner_(owner), mainLoop_(mainLoop) {}

  // A network handler that runs `f` on the main loop while the owner lives; the
  // arguments are copied when the call has to wait.
  template <class F>
  auto guarded(F f) const {
    Ref<Component> self(&owner_);
    MainLoopQueue* loop = &mainLoop_;
    return [self, loop, f = std::move(f)](const auto&... args) {
      if (!self) return;
      loop->run([self, f, args...] {
        if (self) f(args...);
      });
    };
  }

  // "event <what>" in the trace, kind "ad".
  void reportEvent(const std::string& what) const;
  void log(const std::string& line) const;

 private:
  Component& owner_;
  MainLoopQueue& mainLoop_;
};

// The line a handler logs: a fixed text, a text followed by the text of the
// event's error (AdError::toString), or a text around the error's message. An
// empty one logs nothing.
class AdLogText {
 public:
  AdLogText() = default;
  AdLogText(const char* text) : text_(text) {}  // implicit: a row gives its line as a plain text

  static AdLogText none() { return {}; }
  static AdLogText withError(const char* prefix) { return {prefix, Error::Text, ""}; }
  static AdLogText withMessage(const char* prefix, const char* suffix = "") { return {prefix, Error::Message, suffix}; }

  explicit operator bool() const { return text_ != nullptr; }
  // The line for an event's arguments (an error, if the event has one, is used).
  template <class... Args>
  std::string of(const Args&... args) const {
    return of(errorIn(args...));
  }
  std::string of(const adsdk::AdError* error) const {
    std::string line = text_;
    if (error_ == Error::Text && error) line += error->toString();
    if (error_ == Error::Message) line += (error ? error->message : std::string()) + suffix_;
    return line;
  }

 private:
  enum class Error { None, Text, Message };
  AdLogText(const char* text, Error error, const char* suffix) : text_(text), error_(error), suffix_(suffix) {}
  static const adsdk::AdError* errorIn() { return nullptr; }
  static const adsdk::AdError* errorIn(const adsdk::AdError& e) { return &e; }
  template <class T>
  static const adsdk::AdError* errorIn(const T&) {
    return nullptr;
  }

  const char* text_ = nullptr;
  Error error_ = Error::None;
  const char* suffix_ = "";
};

class AdSlotBase {
 public:
  AdSlotBase(const AdSlotHost& host, std::string name) : host_(host), name_(std::move(name)) {}
  AdSlotBase(const AdSlotBase&) = delete;
  AdSlotBase& operator=(const AdSlotBase&) = delete;

  const AdSlotHost& host() const { return host_; }
  const std::string& name() const { return name_; }
  // Changes with every object the slot takes and every time it is emptied.
  std::uint64_t serial() const { return serial_; }

 protected:
  void nextSerial() { ++serial_; }

 private:
  const AdSlotHost& host_;
  std::string name_;
  std::uint64_t serial_ = 0;
};

// One row of a slot's table: an event of the ad object and what its handler does.
template <class Ad>
class AdEventRow {
 public:
  // Logs the line.
  template <class Events, class... Args>
  AdEventRow(adsdk::AdEvent<Args...> Events::*event, const char* word, AdLogText line)
      : AdEventRow(event, word, Action<Args...>{}, line, Action<Args...>{}, 0) {}
  // Logs the line, then acts.
  template <class Events, class... Args, class F>
  requires(!std::convertible_to<F, AdLogText>)
      AdEventRow(adsdk::AdEvent<Args...> Events::*event, const char* word, AdLogText line, F then)
      : AdEventRow(event, word, Action<Args...>{}, line, action<Args...>(std::move(then)), 0) {}
  // Acts, then logs the line.
  template <class Events, class... Args, class F>
  requires(!std::convertible_to<F, AdLogText>)
      AdEventRow(adsdk::AdEvent<Args...> Events::*event, const char* word, F first, AdLogText line)
      : AdEventRow(event, word, action<Args...>(std::move(first)), line, Action<Args...>{}, 0) {}

  void subscribe(Ad& ad, const AdSlotBase& slot) const { subscribe_(ad, slot); }
  void clear(Ad& ad) const { clear_(ad); }

 private:
  template <class... Args>
  using Action = std::function<void(const Args&...)>;

  // An action may take the event's arguments or nothing.
  template <class... Args, class F>
  static Action<Args...> action(F f) {
    if constexpr (std::invocable<F&, const Args&...>) {
      return f;
    } else {
      return [f = std::move(f)](const Args&...) { f(); };
    }
  }

  template <class Events, class... Args>
  AdEventRow(adsdk::AdEvent<Args...> Events::*event, const char* word, std::type_identity_t<Action<Args...>> first,
             AdLogText line, std::type_identity_t<Action<Args...>> then, int) {
    static_assert(std::is_base_of_v<Events, Ad>, "the event belongs to the slot's ad object");
    clear_ = [event](Ad& ad) { (ad.*event).clear(); };
    subscribe_ = [event, word, first, line, then](Ad& ad, const AdSlotBase& slot) {
      const AdSlotBase* s = &slot;
      (ad.*event).add(slot.host().guarded([s, serial = slot.serial(), word, first, line, then](const Args&... args) {
        if (serial != s->serial()) return;  // the slot holds another object now
        s->host().reportEvent(s->name() + " " + word);
        if (first) first(args...);
        if (line) s->host().log(line.of(args...));
        if (then) then(args...);
      }));
    };
  }

  std::function<void(Ad&, const AdSlotBase&)> subscribe_;
  std::function<void(Ad&)> clear_;
};

template <class Ad>
class AdSlot : public AdSlotBase {
 public:
  using Row = AdEventRow<Ad>;

  // `held` is the manager's field that holds the slot's object; `name` is how
  // the trace calls the format ("interstitial", "app open", ...).
  AdSlot(const AdSlotHost& host, std::unique_ptr<Ad>& held, std::string name)
      : AdSlotBase(host, std::move(name)), held_(held) {}

  // The table of events each object the slot takes is subscribed to.
  void wire(std::vector<Row> rows) { rows_ = std::move(rows); }

  Ad* get() const { return held_.get(); }

  // Takes `ad` in place of the object held (which is deleted, not destroyed)
  // and subscribes the table; returns it (null when there is none).
  Ad* put(std::unique_ptr<Ad> ad) {
    held_ = std::move(ad);
    nextSerial();
    if (held_)
      for (const Row& row : rows_) row.subscribe(*held_, *this);
    return held_.get();
  }
  // Asks the network to destroy the object held (it stays held).
  void destroyHeld() {
    if constexpr (requires(Ad & a) { a.destroy(); }) {
      if (held_) held_->destroy();
    }
  }
  // Destroys and drops the object held: no handler of it acts any more.
  void drop() {
    destroyHeld();
    held_.reset();
    nextSerial();
  }
  // Unsubscribes the table's handlers from the object held (which stays).
  void unsubscribe() {
    if (!held_) return;
    for (const Row& row : rows_) row.clear(*held_);
  }

  // The callback of a load that hands the object over: on the main loop, while
  // the manager lives, a loaded object replaces the one held (destroyed) and
  // `taken` runs; a failure is reported and `failed` logged.
  template <class Taken>
  auto loadCallback(AdLogText failed, Taken taken) {
    auto onMainLoop = host().guarded(
        [this, failed, taken](const std::shared_ptr<std::unique_ptr<Ad>>& ad, const std::optional<adsdk::AdError>& error) {
          onLoaded(std::move(*ad), error, failed, taken);
        });
    // The object is moved into a shared holder so the call can wait on the queue.
    return [onMainLoop](std::unique_ptr<Ad> ad, const std::optional<adsdk::AdError>& error) {
      onMainLoop(std::make_shared<std::unique_ptr<Ad>>(std::move(ad)), error);
    };
  }

 private:
  template <class Taken>
  void onLoaded(std::unique_ptr<Ad> ad, const std::optional<adsdk::AdError>& error, const AdLogText& failed,
                const Taken& taken) {
    if (error || !ad) {
      host().reportEvent(name() + " failed to load");
      host().log(failed.of(error ? &*error : nullptr));
      return;
    }
    host().reportEvent(name() + " loaded");
    destroyHeld();
    put(std::move(ad));
    taken();
  }

  std::unique_ptr<Ad>& held_;
  std::vector<Row> rows_;
};

}  // namespace cr
