// AdSurface: what the engine's main loop, renderer and input need of an ad network.
//
// Both ad SDKs implement it. Once per frame, on the main thread, the main loop calls
// pump() with the real (unscaled) frame time; every SDK callback runs inside pump()
// and nowhere else. The renderer draws overlay() above the game; input offers each
// tap to tap() first and drops it when the network takes it (a full-screen ad takes
// every tap, so nothing under it can be pressed). A tap on a creative opens the
// ad's address only through the opener the game hands in (setAddressOpener).
//
// Screen coordinates are normalised: (0, 0) is the top-left corner of the device's
// screen (the whole window, not only the game's play view), (1, 1) the
// bottom-right; x grows rightwards, y downwards.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cr::adsdk {

struct ScreenPoint {
  float x = 0;
  float y = 0;
};

struct ScreenRect {
  float x = 0;  // left edge
  float y = 0;  // top edge
  float width = 0;
  float height = 0;

  bool contains(ScreenPoint p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

// A banner strip drawn over the game.
struct BannerStrip {
  std::string adUnitId;
  ScreenRect rect;
  std::string label;  // e.g. "Test Ad 320x50"
};

enum class CardKind {
  Interstitial,
  Rewarded,              // earns a reward when its countdown ends
  RewardedInterstitial,  // as Rewarded
  AppOpen,
};

// A full-screen ad card covering the whole screen until it is closed.
struct FullScreenCard {
  CardKind kind = CardKind::Interstitial;
  std::string adUnitId;
  std::string title;            // e.g. "Test interstitial"
  std::string label;            // e.g. "Test Ad"
  ScreenRect closeButton;       // a tap inside closes the card
  double countdownSeconds = 0;  // left before the reward is earned; 0 when none or done
  bool rewardEarned = false;
};

struct AdOverlay {
  std::vector<BannerStrip> banners;    // in drawing order
  std::optional<FullScreenCard> card;  // drawn above the banners

  bool showingFullScreen() const { return card.has_value(); }
};

class AdSurface {
 public:
  virtual ~AdSurface() = default;

  // Advances the network by one frame of realDtSeconds and runs the callbacks that
  // are due. Call once per frame from the thread that created the SDK.
  virtual void pump(double realDtSeconds) = 0;

  // What to draw now.
  virtual AdOverlay overlay() const = 0;

  // Offers a tap; true when the network took it (the game must not see it).
  virtual bool tap(ScreenPoint point) = 0;

  // The device screen's size in density-independent pixels, which the
  // creatives' sizes (a 320 x 50 banner) are given in. A network on a phone
  // knows it; the engine tells the simulated ones whenever the device changes.
  virtual void setScreenDp(float widthDp, float heightDp) {
    (void)widthDp;
    (void)heightDp;
  }

  // How the network opens an ad's address (a tap on a creative): the game
  // hands in its own way out, so every address goes through the game's check.
  // Without one, the network opens nothing.
  using AddressOpener = std::function<void(const std::string& url)>;
  void setAddressOpener(AddressOpener opener) { addressOpener_ = std::move(opener); }

 protected:
  // Opens an address through the game's opener, if it gave one.
  void openAddress(const std::string& url) const {
    if (addressOpener_) addressOpener_(url);
  }

 private:
  AddressOpener addressOpener_;
};

}  // namespace cr::adsdk
