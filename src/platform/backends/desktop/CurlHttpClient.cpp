/*
 * Carries each HTTP request from its address check to its handler. start() either gives the
 * request to send(), which puts a Transfer on the multi handle, or parks it while the library
 * loads. pump() moves the transfers on and passes finished ones to finish(), which queues text
 * answers and failures directly but sends a good image body to the decoder thread; pump() then
 * collects what that thread has decoded. The job list, the result list and the stop flag are
 * shared under decodeMutex_; the other state has no lock, so callers must keep to one thread.
 */
#include "platform/backends/desktop/CurlHttpClient.h"

#include <SDL_image.h>
#include <curl/curl.h>

#include "platform/backends/desktop/CurlLibrary.h"
#include "platform/core/SdlLibrary.h"

#include <algorithm>
#include <utility>

namespace cr::net {

// One request on the wire, owned by transfers_. libcurl holds raw pointers to it and to its
// errorBuffer, so it lives on the heap, where its address stays the same when the owning pointer
// moves into the map.
struct CurlHttpClient::Transfer {
  RequestId id = 0;
  Kind kind = Kind::Text;
  const CurlApi* api = nullptr;
  CURL* easy = nullptr;
  std::string body;
  std::size_t cap = 0;
  bool overCap = false;
  ImageLimits imageLimits;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // The handle must be out of the multi handle by now; cancel(), pump() and the client's
  // destructor each remove it before destroying the Transfer.
  ~Transfer() {
    if (easy != nullptr) api->easy_cleanup(easy);
  }
};

namespace {

CURLM* asMulti(void* p) { return static_cast<CURLM*>(p); }

std::string sizeText(std::size_t bytes) { return std::to_string(bytes) + " bytes"; }

}  // namespace

CurlHttpClient::CurlHttpClient(HttpOptions options) : options_(std::move(options)) {}

CurlHttpClient::Library CurlHttpClient::library(std::string& why) {
  if (multi_ != nullptr) return Library::Ready;
  if (api_ == nullptr) {
    bool failed = false;
    api_ = loadedCurlApi(failed, &why);
    if (failed) return Library::Failed;
    if (api_ == nullptr) {
      preloadCurl();
      return Library::Loading;
    }
    // Runs once, because api_ stays set from here on. If multi_init fails below, the next call
    // retries only that step, and the destructor's single global_cleanup still matches.
    api_->global_init(CURL_GLOBAL_DEFAULT);
  }
  multi_ = api_->multi_init();
  if (multi_ != nullptr) return Library::Ready;
  why = "cannot start the HTTP library";
  return Library::Failed;
}

// The order matters: the worker is joined while the members it uses still exist, the easy handles
// leave the multi handle before they are freed, and global_cleanup comes last. A decode in
// progress is waited for; queued ones are abandoned.
CurlHttpClient::~CurlHttpClient() {
  {
    std::lock_guard lock(decodeMutex_);
    stopDecoder_ = true;
  }
  decodeWake_.notify_all();
  if (decoder_.joinable()) decoder_.join();
  for (auto& [id, transfer] : transfers_) api_->multi_remove_handle(asMulti(multi_), transfer->easy);
  transfers_.clear();
  if (multi_ != nullptr) api_->multi_cleanup(asMulti(multi_));
  if (api_ != nullptr) api_->global_cleanup();
}

RequestId CurlHttpClient::get(const std::string& url, ResponseHandler onDone) {
  // A request refused inside start() has its failure queued before expect() registers the handler,
  // so completions_ can see finish() first for an id.
  const RequestId id = start(Kind::Text, url);
  completions_.expect(id, std::move(onDone));
  return id;
}

RequestId CurlHttpClient::getImage(const std::string& url, ImageHandler onDone) {
  const RequestId id = start(Kind::Image, url);
  completions_.expect(id, std::move(onDone));
  return id;
}

void CurlHttpClient::fireAndForget(const std::string& url) { start(Kind::Discard, url); }

// The answer's type must match the handler registered for the id, so the kind picks it. Callers
// skip discards, which have no handler.
void CurlHttpClient::queueFailure(RequestId id, Kind kind, const std::string& why) {
  if (kind == Kind::Image) {
    completions_.finish(id, ImageResponse::failure(why));
  } else {
    completions_.finish(id, HttpResponse::failure(why));
  }
}

RequestId CurlHttpClient::start(Kind kind, const std::string& url) {
  const RequestId id = nextId_++;

  if (!isHttpUrl(url)) {
    if (kind != Kind::Discard) queueFailure(id, kind, "refused address (only http and https are fetched): " + url);
    return id;
  }
  if (kind != Kind::Discard && !mayFetchOverHttp(url, options_.plainHttpHost)) {
    queueFailure(id, kind, "refused address (only https is fetched): " + url);
    return id;
  }

  std::string why;
  // Behind requests still waiting for the library, a request waits too: they go out in order.
  switch (waiting_.empty() ? library(why) : Library::Loading) {
    case Library::Ready: send(id, kind, url); break;
    case Library::Loading: waiting_.push_back({id, kind, url}); break;
    case Library::Failed:
      if (kind != Kind::Discard) queueFailure(id, kind, why);
      break;
  }
  return id;
}

void CurlHttpClient::send(RequestId id, Kind kind, const std::string& url) {
  auto transfer = std::make_unique<Transfer>();
  transfer->id = id;
  transfer->kind = kind;
  transfer->api = api_;
  transfer->imageLimits = options_.image;
  transfer->cap = kind == Kind::Image     ? options_.image.maxBytes
                  : kind == Kind::Discard ? options_.maxDiscardedBytes
                                          : options_.maxBodyBytes;
  transfer->easy = api_->easy_init();
  CURL* e = transfer->easy;
  if (e == nullptr) {
    if (kind != Kind::Discard) queueFailure(id, kind, "cannot create a request");
    return;
  }

  // The plus turns the lambda into a plain function pointer, which is what curl expects to read
  // from easy_setopt's variadic arguments.
  static const auto write = +[](char* data, size_t size, size_t count, void* user) -> size_t {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // For text and images, body holds what has arrived so far: with a cap of 100 and 90 held, a
    // chunk of 10 is kept and one of 11 aborts. overCap lets finish() name the reason, since curl
    // reports just a write error.
    if (t->body.size() + bytes > t->cap) {
      t->overCap = true;
      return 0;  // aborts the transfer
    }
    if (t->kind != Kind::Discard) t->body.append(data, bytes);
    return bytes;
  };

  api_->easy_setopt(e, CURLOPT_URL, url.c_str());
  api_->easy_setopt(e, CURLOPT_PRIVATE, transfer.get());
  api_->easy_setopt(e, CURLOPT_WRITEFUNCTION, write);
  api_->easy_setopt(e, CURLOPT_WRITEDATA, transfer.get());
  api_->easy_setopt(e, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  // Stops curl from using signals for its timeouts, which do not mix with a program that has
  // several threads.
  api_->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  api_->easy_setopt(e, CURLOPT_HTTPGET, 1L);
  api_->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // What is shown never comes through a redirect to plain http. A text or image
  // request over http got here only as the local test host's own, which may
  // redirect over http; click reports may too.
  const bool plainAllowed = kind == Kind::Discard || !mayFetchOverHttp(url, "");
  api_->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, plainAllowed ? "http,https" : "https");
  api_->easy_setopt(e, CURLOPT_FOLLOWLOCATION, options_.maxRedirects > 0 ? 1L : 0L);
  api_->easy_setopt(e, CURLOPT_MAXREDIRS, options_.maxRedirects);
  api_->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeout.count()));
  api_->easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.totalTimeout.count()));
  api_->easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, options_.lowSpeedBytesPerSecond);
  api_->easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options_.lowSpeedWindow.count()));
  if (kind != Kind::Discard) {
    // Refuses at once when the announced length is over the cap.
    api_->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->cap));
  }
  api_->easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // the cap counts decoded bytes
  api_->easy_setopt(e, CURLOPT_USERAGENT, options_.userAgent.c_str());

  // On failure the local pointer still owns the Transfer, so returning frees the easy handle.
  if (api_->multi_add_handle(asMulti(multi_), e) != CURLM_OK) {
    if (kind != Kind::Discard) queueFailure(id, kind, "cannot start the request");
    return;
  }
  transfers_.emplace(id, std::move(transfer));
}

// A request may be in any of three places. An image already with the decoder is not recalled: its
// handler is dropped here, and the result still goes to completions_.finish() later.
bool CurlHttpClient::cancel(RequestId id) {
  bool found = completions_.drop(id);
  // The erase stands left of the || so that it runs even when found is already true.
  found = std::erase_if(waiting_, [id](const Waiting& w) { return w.id == id; }) != 0 || found;
  if (auto it = transfers_.find(id); it != transfers_.end()) {
    api_->multi_remove_handle(asMulti(multi_), it->second->easy);
    transfers_.erase(it);
    found = true;
  }
  return found;
}

void CurlHttpClient::finish(Transfer& t, int code) {
  const auto rc = static_cast<CURLcode>(code);
  long status = 0;
  api_->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  if (t.kind == Kind::Discard) return;

  // Stays empty on success; the tests below read it as the success flag.
  std::string why;
  if (rc == CURLE_OK) {
    // fine
  } else if ((rc == CURLE_WRITE_ERROR && t.overCap) || rc == CURLE_FILESIZE_EXCEEDED) {
    why = "answer is larger than " + sizeText(t.cap);
  } else {
    why = api_->easy_strerror(rc);
    if (t.errorBuffer[0] != '\0') why += std::string(": ") + t.errorBuffer;
  }

  // Text answers pass on whatever status the server gave, so a 404 arrives with its body. An image
  // with a 404 fails further down without being decoded.
  if (t.kind == Kind::Text) {
    completions_.finish(
        t.id, why.empty() ? HttpResponse::withStatus(status, std::move(t.body)) : HttpResponse::failure(why, status));
    return;
  }
  if (!why.empty()) {
    completions_.finish(t.id, ImageResponse::failure(why, status));
    return;
  }
  if (status < 200 || status > 299) {
    completions_.finish(t.id, ImageResponse::failure("HTTP status " + std::to_string(status), status));
    return;
  }
  startDecoder();
  {
    std::lock_guard lock(decodeMutex_);
    decodeJobs_.push_back({t.id, status, std::move(t.body), t.imageLimits});
  }
  decodeWake_.notify_one();
}

void CurlHttpClient::startDecoder() {
  // The thread stays joinable until the destructor joins it, so one worker is started at the first
  // image and kept.
  if (decoder_.joinable()) return;
  // Loads the codecs here, on the calling thread, so the worker never races
  // another thread's first image load over SDL2_image's initialisation.
  if (sdlApi()) sdlLib().IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  decoder_ = std::thread([this] { decoderLoop(); });
}

void CurlHttpClient::decoderLoop() {
  std::unique_lock lock(decodeMutex_);
  for (;;) {
    decodeWake_.wait(lock, [this] { return stopDecoder_ || !decodeJobs_.empty(); });
    // Checked before a job is taken, so shutdown does not work through the queue.
    if (stopDecoder_) return;
    DecodeJob job = std::move(decodeJobs_.front());
    decodeJobs_.pop_front();
    // Decoding runs unlocked, so finish() and pump() on the calling thread are not held up by a
    // slow image.
    lock.unlock();

    std::string why;
    auto image = decodeImage(job.body, job.limits, &why);
    Decoded c{job.id,
              image ? ImageResponse::withImage(std::move(*image), job.status) : ImageResponse::failure(why, job.status)};
    lock.lock();
    decoded_.push_back(std::move(c));
  }
}

void CurlHttpClient::pump() {
  if (!waiting_.empty()) {
    std::string why;
    const Library state = library(why);
    if (state != Library::Loading) {
      // Sent in the order they were made. When the library failed, each text or image request gets
      // the same reason; while it is loading, the list is left for a later pump.
      for (auto& w : std::exchange(waiting_, {})) {
        if (state == Library::Ready) send(w.id, w.kind, w.url);
        else if (w.kind != Kind::Discard) queueFailure(w.id, w.kind, why);
      }
    }
  }
  int running = 0, left = 0;
  if (multi_ != nullptr) api_->multi_perform(asMulti(multi_), &running);
  while (CURLMsg* message = multi_ != nullptr ? api_->multi_info_read(asMulti(multi_), &left) : nullptr) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    api_->easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
    // Copied before the handle is removed, because curl may invalidate the message at that call.
    const int code = message->data.result;
    api_->multi_remove_handle(asMulti(multi_), message->easy_handle);
    if (t == nullptr) continue;
    // Copied because erase() destroys the Transfer that holds the id.
    const RequestId id = t->id;
    finish(*t, code);
    transfers_.erase(id);
  }

  {
    std::lock_guard lock(decodeMutex_);
    for (auto& d : decoded_) completions_.finish(d.id, std::move(d.image));
    decoded_.clear();
  }
  // Handlers may start or cancel requests; those are queued or on the wire and
  // are seen by the next pump.
  completions_.deliver();
}

// Discards never get an expect(), so they are counted from transfers_ and waiting_ instead. With
// two texts unanswered and one discard on the wire, the result is 2 + 1 = 3.
std::size_t CurlHttpClient::pendingCount() const {
  const auto discards =
      std::count_if(transfers_.begin(), transfers_.end(),
                    [](const auto& entry) { return entry.second->kind == Kind::Discard; }) +
      std::count_if(waiting_.begin(), waiting_.end(), [](const Waiting& w) { return w.kind == Kind::Discard; });
  return completions_.expected() + static_cast<std::size_t>(discards);
}

}  // namespace cr::net
