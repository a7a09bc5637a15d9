// SecondAdSdk: the game's view of the second (fallback) mobile ad network.
//
// Its privacy settings (child-directed, under the age of consent, personalised or
// not) are set first; the network is initialised once with the game's identifier and a test-mode flag,
// then full-screen ads are loaded and shown by ad-unit name, each call reporting to
// a listener, and one banner is loaded, shown and hidden with callbacks.
//
// Threading: every call is made on the main thread; every listener method and
// callback runs on the main thread inside AdSurface::pump(), on a later frame than
// the call that caused it.
//
// Listener lifetime: the network keeps a listener only as long as the listener
// object lives (each listener base carries a lifetime token), so a component that
// is destroyed with calls pending is simply not called back. A null listener is
// allowed and gets nothing.
#pragma once

#include "platform/adsdk/AdSurface.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace cr::adsdk {

enum class InitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class LoadError { Unknown, InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout };
enum class ShowError {
  NotInitialized,
  NotReady,
  VideoPlayerError,
  InvalidArgument,
  NoConnection,
  AlreadyShowing,
  InternalError,
  Timeout,
};
// How a shown ad ended: watched to the end, skipped, or not known.
enum class ShowCompletionState { Completed, Skipped, Unknown };

// The names the network uses for these values, e.g. "NO_FILL".
inline const char* errorName(InitializationError e) {
  switch (e) {
    case InitializationError::InternalError: return "INTERNAL_ERROR";
    case InitializationError::InvalidArgument: return "INVALID_ARGUMENT";
    case InitializationError::AdBlockerDetected: return "AD_BLOCKER_DETECTED";
    case InitializationError::Unknown: break;
  }
  return "UNKNOWN";
}

inline const char* errorName(LoadError e) {
  switch (e) {
    case LoadError::InitializeFailed: return "INITIALIZE_FAILED";
    case LoadError::InternalError: return "INTERNAL_ERROR";
    case LoadError::InvalidArgument: return "INVALID_ARGUMENT";
    case LoadError::NoFill: return "NO_FILL";
    case LoadError::Timeout: return "TIMEOUT";
    case LoadError::Unknown: break;
  }
  return "UNKNOWN";
}

inline const char* errorName(ShowError e) {
  switch (e) {
    case ShowError::NotInitialized: return "NOT_INITIALIZED";
    case ShowError::NotReady: return "NOT_READY";
    case ShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
    case ShowError::InvalidArgument: return "INVALID_ARGUMENT";
    case ShowError::NoConnection: return "NO_CONNECTION";
    case ShowError::AlreadyShowing: return "ALREADY_SHOWING";
    case ShowError::InternalError: return "INTERNAL_ERROR";
    case ShowError::Timeout: return "TIMEOUT";
  }
  return "UNKNOWN";
}

inline const char* stateName(ShowCompletionState s) {
  switch (s) {
    case ShowCompletionState::Completed: return "COMPLETED";
    case ShowCompletionState::Skipped: return "SKIPPED";
    case ShowCompletionState::Unknown: break;
  }
  return "UNKNOWN";
}

// Base of every listener: a token that expires when the listener is destroyed.
// Copies get a token of their own.
class ListenerLifetime {
 public:
  ListenerLifetime() = default;
  ListenerLifetime(const ListenerLifetime&) {}
  ListenerLifetime& operator=(const ListenerLifetime&) { return *this; }

  std::weak_ptr<const void> lifetimeToken() const { return token_; }

 protected:
  ~ListenerLifetime() = default;

 private:
  std::shared_ptr<const int> token_ = std::make_shared<const int>(0);
};

class InitializationListener : public ListenerLifetime {
 public:
  virtual void onInitializationComplete() = 0;
  virtual void onInitializationFailed(InitializationError error, const std::string& message) = 0;

 protected:
  ~InitializationListener() = default;
};

class LoadListener : public ListenerLifetime {
 public:
  virtual void onAdLoaded(const std::string& adUnitId) = 0;
  virtual void onAdFailedToLoad(const std::string& adUnitId, LoadError error, const std::string& message) = 0;

 protected:
  ~LoadListener() = default;
};

class ShowListener : public ListenerLifetime {
 public:
  virtual void onShowStart(const std::string& adUnitId) = 0;
  virtual void onShowClick(const std::string& adUnitId) = 0;
  virtual void onShowComplete(const std::string& adUnitId, ShowCompletionState state) = 0;
  virtual void onShowFailure(const std::string& adUnitId, ShowError error, const std::string& message) = 0;

 protected:
  ~ShowListener() = default;
};

enum class BannerPosition { TopCenter, TopLeft, TopRight, BottomCenter, BottomLeft, BottomRight, Center };

struct BannerLoadOptions {
  std::function<void()> loadCallback;
  std::function<void(const std::string& message)> errorCallback;
};

struct BannerOptions {
  std::function<void()> clickCallback;
  std::function<void()> showCallback;
  std::function<void()> hideCallback;
};

// Who the ads are for, set before initialisation and again whenever it changes;
// it applies to every load and show after it.
struct PrivacySettings {
  bool childDirected = false;      // the app is directed at children
  bool underAgeOfConsent = false;  // its user is under the age of consent
  bool personalisedAds = true;     // ads may be picked from what is known of the user
};

class SecondAdSdk : public AdSurface {
 public:
  virtual void setPrivacy(const PrivacySettings& privacy) = 0;
  // What was set; nothing until the first setPrivacy.
  virtual const std::optional<PrivacySettings>& privacy() const = 0;

  // Whether the network runs on this device at all.
  virtual bool isSupported() const = 0;
  // True once initialisation has completed successfully.
  virtual bool isInitialized() const = 0;

  // Initialises the network; the listener hears of completion or failure on a
  // later pump. A call while initialising or after success is ignored.
  virtual void initialize(const std::string& gameId, bool testMode, InitializationListener* listener) = 0;

  // Loads a full-screen ad unit; it stays loaded until it is shown.
  virtual void load(const std::string& adUnitId, LoadListener* listener) = 0;
  // Shows a loaded full-screen ad unit: start, clicks, then complete or failure.
  virtual void show(const std::string& adUnitId, ShowListener* listener) = 0;

  // The one banner slot.
  virtual void bannerSetPosition(BannerPosition position) = 0;
  virtual void bannerLoad(const std::string& adUnitId, BannerLoadOptions options) = 0;
  // Shows the loaded banner (or the banner as soon as it loads).
  virtual void bannerShow(const std::string& adUnitId, BannerOptions options) = 0;
  // Hides the banner; with destroy it is also unloaded.
  virtual void bannerHide(bool destroy = false) = 0;
};

}  // namespace cr::adsdk
