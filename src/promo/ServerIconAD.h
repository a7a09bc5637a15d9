// The cross-promotion catalogue: a persistent component that fetches the
// studio's list of apps once per run over HTTP, turns each entry into an
// `IconAd` and downloads each taken entry's icon into a run-time texture and
// sprite. Icon slots (IconAdSlot) poll it; the main menu shows and hides the
// icon canvases under its object (child 0 holds them).
//
// Memory stays bounded whatever the catalogue holds: only the first
// kMaxEntries active entries are taken, at most kMaxImagesInFlight icons are
// downloaded at a time, and the icons kept hold at most kMaxPixelBytes of
// decoded pixels. Entries past a cap are skipped with one log line per cap.
//
// Talks to: engine().http() for the catalogue, the images and click reports;
// engine().connectivity() to wait while offline; engine().urls() (through
// IconAd::CallIcon) for the store page. Everything runs on the main loop.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/content/Schema.h"
#include "platform/net/HttpClient.h"
#include "promo/IconAd.h"

namespace cr {

class ServerIconAD : public Component {
 public:
  std::vector<std::shared_ptr<IconAd>> fetchedAds;  // the taken entries, in response order, filled once
  bool adsFetched = false;                          // parsed and image downloads started
  int waitTime = 1;                                 // seconds before the next attempt after a miss
  std::string fetchURL;                             // catalogue endpoint (setting)
  std::vector<Ref<SceneObject>> iconsPlacements;    // 0, 1: menu icons; 2: popup icon
  std::string storeHost;                            // host of the store's web page (setting)
  // A local test server whose http addresses are fetched too (setting; 127.0.0.1,
  // localhost or [::1] only). Without it the catalogue and icons come over https only.
  std::string plainHttpTestHost;

  // Outside data is capped: a larger catalogue or image counts as a failed answer.
  static constexpr size_t kMaxCatalogueBytes = 1u << 20;
  static constexpr int kMaxImageSide = 1024;  // pixels, width and height
  // Encoded size of one icon; the HTTP client enforces it (the app sets its image limits from these).
  static constexpr size_t kMaxImageBytes = 2u << 20;
  // What the game takes of a catalogue.
  static constexpr size_t kMaxEntries = 32;            // the first active entries
  static constexpr size_t kMaxImagesInFlight = 4;      // icon downloads at a time
  static constexpr size_t kMaxPixelBytes = 32u << 20;  // decoded RGBA of all kept icons

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  void EnableMenuIconAd();
  void DisableMenuIconAd();
  void EnablePopupIconAd();
  void DisablePopupIconAd();

  // Splits a catalogue body at every "}" and maps each piece but the last.
  // Stops at the first piece that does not map; `complete` tells whether all did.
  static std::vector<std::shared_ptr<IconAd>> parseCatalogue(const std::string& body, bool& complete);

  // The live catalogue's object, or else the first active, not dying object
  // that carries the component; nullptr when there is none.
  static SceneObject* catalogueObject(Engine& e);
  // Element i (0 or 1) of the icon canvases: child i of the catalogue object's child 0.
  static SceneObject* iconCanvas(Engine& e, size_t i);

  // Requests still in flight (catalogue and images).
  size_t requestsInFlight() const { return inFlight_.size(); }
  // Icon downloads still waiting for a free place.
  size_t imagesWaiting() const { return waiting_.size(); }
  // Decoded bytes of the icons kept.
  size_t pixelBytes() const { return pixelBytes_; }
  // The most icon downloads that were in flight at once.
  size_t mostImagesInFlight() const { return mostImagesInFlight_; }
  // Attempts made so far (connection checks while offline included).
  int attempts() const { return attempts_; }

  static void describe(Schema<ServerIconAD>& s);

 private:
  Sequence fetchCatalogue();
  // The first kMaxEntries active entries of a parsed catalogue.
  std::vector<std::shared_ptr<IconAd>> takeEntries(std::vector<std::shared_ptr<IconAd>> parsed);
  // Starts waiting downloads while there is a free place and pixel room.
  void pumpDownloads();
  void downloadImage(const std::shared_ptr<IconAd>& ad);
  void skipForPixels(const IconAd& ad);
  void setPlacements(size_t from, size_t to, bool on);
  void forget(net::RequestId id);

  std::vector<net::RequestId> inFlight_;
  std::vector<std::shared_ptr<IconAd>> waiting_;  // icon downloads not started yet, in order
  size_t imagesInFlight_ = 0;
  size_t mostImagesInFlight_ = 0;
  size_t pixelBytes_ = 0;
  bool pixelCapLogged_ = false;
  bool plainIconLogged_ = false;  // an icon address over plain http was refused
  bool tooLargeLogged_ = false;   // a catalogue answer over kMaxCatalogueBytes was said
  net::RequestId catalogueRequest_ = 0;
  int attempts_ = 0;
  bool fetching_ = false;     // the catalogue fetch has begun and not ended
  bool interrupted_ = false;  // a deactivation stopped it midway
};

}  // namespace cr
