/*
 * Fetches the catalogue, retrying until an answer comes, and then downloads the icons of its
 * active entries a few at a time within a budget of pixel bytes. awake or onEnable starts
 * fetchCatalogue, which fills fetchedAds and the waiting_ queue; from there pumpDownloads and the
 * callback in downloadImage keep each other going until the queue is empty. Both lists point to
 * the same IconAd objects, so a finished download shows up in the entry a slot reads. Requests
 * stay in inFlight_ until answered or cancelled, because their callbacks use this component.
 */
#include "promo/ServerIconAD.h"

#include <algorithm>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/Persistent.h"
#include "platform/net/Connectivity.h"
#include "platform/render/Assets.h"

namespace cr {

void ServerIconAD::describe(Schema<ServerIconAD>& s) {
  s.field("waitTime", &ServerIconAD::waitTime, Range::between(0, 3600));
  s.field("fetchURL", &ServerIconAD::fetchURL);
  s.field("iconsPlacements", &ServerIconAD::iconsPlacements);
  s.field("storeHost", &ServerIconAD::storeHost);
  s.field("plainHttpTestHost", &ServerIconAD::plainHttpTestHost).checked([](const json& v, LoadContext&) -> std::string {
    // The returned text is the complaint, and an empty one means there is none; a value that is
    // not a string gets no complaint from this check.
    if (!v.is_string() || v.get<std::string>().empty() || net::isLoopbackHost(v.get<std::string>())) return {};
    return "a local test host is this machine (127.0.0.1, localhost or [::1]), got '" + v.get<std::string>() + "'";
  });
  s.hook("EnableMenuIconAd", &ServerIconAD::EnableMenuIconAd);
  s.hook("DisableMenuIconAd", &ServerIconAD::DisableMenuIconAd);
  s.hook("EnablePopupIconAd", &ServerIconAD::EnablePopupIconAd);
  s.hook("DisablePopupIconAd", &ServerIconAD::DisablePopupIconAd);
}

void ServerIconAD::awake() {
  // A later scene's copy goes: the first catalogue, with its entries, stays.
  if (!keepFirstInstance(*this)) return;
  if (fetchURL.empty()) {
    engine().log().warning("ServerIconAD: no fetchURL set; no catalogue this run");
    return;
  }
  if (!net::isHttpUrl(fetchURL)) {
    engine().log().error("ServerIconAD: fetchURL is not an http or https address; no catalogue this run");
    return;
  }
  if (!net::mayFetchOverHttp(fetchURL, plainHttpTestHost)) {
    engine().log().warning("ServerIconAD: fetchURL is not an https address; no catalogue this run");
    return;
  }
  // Set only once the address has passed the tests above. onDisable and onEnable go by it, so a
  // catalogue without a usable address is not started by a reactivation.
  fetching_ = true;
  startSequence(fetchCatalogue());
}

void ServerIconAD::onEnable() {
  // A fetch cut off by a deactivation starts over when the object is back.
  if (interrupted_ && !adsFetched && fetching_) {
    interrupted_ = false;
    startSequence(fetchCatalogue());
  }
}

void ServerIconAD::onDisable() {
  // Only the catalogue fetch is a sequence. Icon downloads live in request callbacks and carry on
  // while the object is inactive.
  if (!fetching_) return;
  interrupted_ = true;  // the runner drops our sequences now
  if (catalogueRequest_) {
    // The sequence that would read this answer is gone, and the restart sends a request of its
    // own. An id of 0 stands for no catalogue request.
    engine().http().cancel(catalogueRequest_);
    forget(catalogueRequest_);
    catalogueRequest_ = 0;
  }
}

void ServerIconAD::onDestroy() {
  // With the queue empty, pumpDownloads has nothing left to start while the requests are being
  // cancelled.
  waiting_.clear();
  // The callbacks hold a plain pointer to this component, so no request may outlive it.
  for (net::RequestId id : inFlight_) engine().http().cancel(id);
  inFlight_.clear();
  releaseInstance(*this);
}

Sequence ServerIconAD::fetchCatalogue() {
  for (;;) {
    ++attempts_;
    bool answered = false;
    if (net::isOnline(engine().connectivity().reachability())) {
      // Shared with the callback, since the sequence can be dropped while the request is still
      // open; the callback then still has somewhere to write.
      auto result = std::make_shared<std::optional<net::HttpResponse>>();
      net::RequestId id = engine().http().get(fetchURL, [this, result](net::HttpResponse r) {
        *result = std::move(r);
        forget(catalogueRequest_);
        catalogueRequest_ = 0;
      });
      catalogueRequest_ = id;
      inFlight_.push_back(id);
      while (!result->has_value()) co_await nextFrame();
      const net::HttpResponse& r = **result;
      // A body past the cap (said by its length or not) fails like any other
      // answer and waits its turn; it is said once, not at every attempt.
      const bool tooLarge = (r.error && r.errorText.find("larger than") != std::string::npos) ||
                            (r.ok() && r.body.size() > kMaxCatalogueBytes);
      if (tooLarge && !tooLargeLogged_) {
        tooLargeLogged_ = true;
        engine().log().warning("ServerIconAD: the catalogue answer is larger than " + std::to_string(kMaxCatalogueBytes) +
                               " bytes; it is asked for again after each wait");
      }
      if (r.ok() && r.body.size() <= kMaxCatalogueBytes) {
        bool complete = false;
        // Parsed entries go straight into fetchedAds, but slots ignore the list until adsFetched
        // is true.
        fetchedAds = parseCatalogue(r.body, complete);
        if (complete) {
          fetchedAds = takeEntries(std::move(fetchedAds));
          // A copy of the pointers: the queue is used up by the downloads while fetchedAds keeps
          // its order, which the slots' tempIndex relies on.
          waiting_ = fetchedAds;
          pumpDownloads();
          adsFetched = true;
        }
        // A malformed list counts as an answer too. The loop ends without another try, adsFetched
        // stays false and the slots show nothing of the entries read before the bad one.
        answered = true;
      }
    }
    if (answered) break;
    // Offline, a failed request or a status other than 200: wait 1, 2, ... 10 s.
    co_await waitSeconds(waitTime);
    // Raised after the wait, so the first pause is the content value itself. A value above 9 stays
    // as it is: 60 means 60 s every time. A fetch restarted after a deactivation goes on from the
    // value reached.
    if (waitTime <= 9) ++waitTime;
  }
  fetching_ = false;
}

// Cuts the body at each '}', so entries must be flat and no string in them may hold that
// character. [{"id":1},{"id":2}] gives the pieces [{"id":1 and ,{"id":2 and each loses its first
// character and gets its brace back. White space after a comma is harmless, but before a comma it
// would be the character dropped, and the entry would fail. An empty list has no brace and is
// complete with no entries.
std::vector<std::shared_ptr<IconAd>> ServerIconAD::parseCatalogue(const std::string& body, bool& complete) {
  std::vector<std::shared_ptr<IconAd>> out;
  complete = true;
  size_t pieceStart = 0;
  for (;;) {
    size_t close = body.find('}', pieceStart);
    if (close == std::string::npos) break;  // the last piece ("]" and what follows) is not mapped
    std::string piece = body.substr(pieceStart, close - pieceStart);
    pieceStart = close + 1;
    // Drop the character before the object: "[" for the first, "," for the others.
    std::string text = (piece.empty() ? std::string() : piece.substr(1)) + "}";
    auto ad = IconAd::CreateIconFromJSON(text);
    if (!ad) {
      complete = false;
      break;
    }
    out.push_back(std::move(ad));
  }
  return out;
}

std::vector<std::shared_ptr<IconAd>> ServerIconAD::takeEntries(std::vector<std::shared_ptr<IconAd>> parsed) {
  // An inactive entry is never shown, so its icon is not downloaded either.
  std::vector<std::shared_ptr<IconAd>> taken;
  // Counting goes on past the cap, because the warning reports how many were skipped.
  size_t active = 0;
  for (auto& ad : parsed) {
    if (!ad->active) continue;
    if (++active <= kMaxEntries) taken.push_back(std::move(ad));
  }
  if (active > kMaxEntries)
    engine().log().warning("ServerIconAD: the catalogue lists " + std::to_string(active) + " active entries; the first " +
                           std::to_string(kMaxEntries) + " are taken, " + std::to_string(active - kMaxEntries) + " skipped");
  return taken;
}

void ServerIconAD::skipForPixels(const IconAd& ad) {
  if (pixelCapLogged_) return;
  pixelCapLogged_ = true;
  engine().log().warning("ServerIconAD: the icons kept hold " + std::to_string(pixelBytes_) + " of " +
                         std::to_string(kMaxPixelBytes) + " bytes of pixels; icon " + std::to_string(ad.id) +
                         " and any later one that does not fit are skipped");
}

void ServerIconAD::pumpDownloads() {
  while (imagesInFlight_ < kMaxImagesInFlight && !waiting_.empty()) {
    // The entry leaves the queue before its download is tried, so one that fails or is refused is
    // not asked for again.
    std::shared_ptr<IconAd> ad = std::move(waiting_.front());
    waiting_.erase(waiting_.begin());
    // The size of an icon is unknown before it is decoded, so only a full budget stops it here;
    // the callback tests the real size. Once the budget is full, the loop drains the whole queue
    // without a request.
    if (pixelBytes_ >= kMaxPixelBytes) {
      skipForPixels(*ad);
      continue;
    }
    downloadImage(ad);
  }
}

void ServerIconAD::downloadImage(const std::shared_ptr<IconAd>& ad) {
  // Only https images are requested (http on the local test host); any other
  // address leaves the entry not ready. Plain http is said once.
  if (!net::mayFetchOverHttp(ad->image_link, plainHttpTestHost)) {
    if (net::isHttpUrl(ad->image_link) && !plainIconLogged_) {
      plainIconLogged_ = true;
      engine().log().warning("ServerIconAD: icon " + std::to_string(ad->id) +
                             " is not at an https address; it is not downloaded, nor any later one like it");
    }
    // No place was taken yet, so the loop in pumpDownloads simply goes on to the next entry.
    return;
  }
  // The callback is built before the request has an id, so it reads the id through this holder,
  // filled in right after the call.
  auto idHolder = std::make_shared<net::RequestId>(0);
  ++imagesInFlight_;
  mostImagesInFlight_ = std::max(mostImagesInFlight_, imagesInFlight_);
  net::RequestId id = engine().http().getImage(ad->image_link, [this, ad, idHolder](net::ImageResponse r) {
    forget(*idHolder);
    // Lowered before the pump runs, or the freed place would still look taken.
    --imagesInFlight_;
    // Whatever comes of this one, its place goes to the next waiting download.
    struct PumpAfter {
      // A destructor runs on each return path below, and only after pixelBytes_ has been updated,
      // so the next download is judged by the new total.
      ServerIconAD* self;
      ~PumpAfter() { self->pumpDownloads(); }
    } pumpAfter{this};
    if (!r.ok()) return;
    const net::DecodedImage& img = r.image;
    // The pixel data must be exactly four bytes per pixel: a 64 x 64 icon needs 16384. The sides
    // are widened to size_t before the product so that it is not computed in int.
    if (img.width <= 0 || img.height <= 0 || img.width > kMaxImageSide || img.height > kMaxImageSide ||
        img.rgba.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4)
      return;
    // An icon that does not fit is dropped, but a smaller one may still get in: with 90 of 100
    // bytes used, 20 is refused and a later 10 is kept.
    if (pixelBytes_ + img.rgba.size() > kMaxPixelBytes) {
      skipForPixels(*ad);
      return;
    }
    // Counted before the pixels are moved into the texture, because img refers to the same
    // response and would no longer tell their size.
    pixelBytes_ += img.rgba.size();
    auto tex = std::make_shared<Texture>();
    tex->width = img.width;
    tex->height = img.height;
    tex->rgba = std::move(r.image.rgba);
    tex->name = "IconAd " + std::to_string(ad->id);
    tex->id = engine().assets().nextTextureId();
    ad->myTexture = tex;
    ad->spriteRunTime = makeSprite(tex, 100, {0.5f, 0.5f}, tex->name);
    // Set last: slots take the sprite on the strength of this flag alone.
    ad->ready = true;
  });
  *idHolder = id;
  inFlight_.push_back(id);
}

void ServerIconAD::forget(net::RequestId id) {
  // Does nothing for an id that is not in the list.
  inFlight_.erase(std::remove(inFlight_.begin(), inFlight_.end(), id), inFlight_.end());
}

// Both ends are included, and a shorter placement list just ends the loop early.
void ServerIconAD::setPlacements(size_t from, size_t to, bool on) {
  for (size_t i = from; i <= to && i < iconsPlacements.size(); ++i)
    if (SceneObject* o = iconsPlacements[i].get()) o->setActive(on);
}

// The menu owns placements 0 and 1 and the popup placement 2, so the order of iconsPlacements in
// the content matters.
void ServerIconAD::EnableMenuIconAd() { setPlacements(0, 1, true); }
void ServerIconAD::DisableMenuIconAd() { setPlacements(0, 1, false); }
void ServerIconAD::EnablePopupIconAd() { setPlacements(2, 2, true); }
void ServerIconAD::DisablePopupIconAd() { setPlacements(2, 2, false); }

SceneObject* ServerIconAD::catalogueObject(Engine& e) {
  // The kept catalogue comes first; when there is none, or it is on its way out, any other one in
  // the scene that is not being destroyed will do.
  if (ServerIconAD* live = keptInstance<ServerIconAD>(e))
    if (!live->object().isBeingDestroyed()) return &live->object();
  for (ServerIconAD* c : e.findObjectsOfType<ServerIconAD>())
    if (!c->object().isBeingDestroyed()) return &c->object();
  return nullptr;
}

SceneObject* ServerIconAD::iconCanvas(Engine& e, size_t i) {
  SceneObject* o = catalogueObject(e);
  // The canvases are children of the catalogue object's first child, so the content must keep that
  // holder at position 0.
  SceneObject* holder = o ? o->child(0) : nullptr;
  return holder ? holder->child(i) : nullptr;
}

}  // namespace cr
