#include "platform/backends/desktop/CurlHttpClient.h"

#include <SDL_image.h>
#include <curl/curl.h>

#include <algorithm>

namespace cr::net {

struct CurlHttpClient::Transfer {
  RequestId id = 0;
  Kind kind = Kind::Text;
  CURL* easy = nullptr;
  std::string body;
  std::size_t cap = 0;
  bool overCap = false;
  ImageLimits imageLimits;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy != nullptr) curl_easy_cleanup(easy);
  }
};

namespace {

CURLM* asMulti(void* p) { return static_cast<CURLM*>(p); }

std::string sizeText(std::size_t bytes) { return std::to_string(bytes) + " bytes"; }

}  // namespace

CurlHttpClient::CurlHttpClient(HttpOptions options) : options_(std::move(options)) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
  {
    std::lock_guard lock(decodeMutex_);
    stopDecoder_ = true;
  }
  decodeWake_.notify_all();
  if (decoder_.joinable()) decoder_.join();
  for (auto& [id, transfer] : transfers_) curl_multi_remove_handle(asMulti(multi_), transfer->easy);
  transfers_.clear();
  curl_multi_cleanup(asMulti(multi_));
  curl_global_cleanup();
}

RequestId CurlHttpClient::get(const std::string& url, ResponseHandler onDone) {
  return start(Kind::Text, url, Handlers{std::move(onDone), {}});
}

RequestId CurlHttpClient::getImage(const std::string& url, ImageHandler onDone) {
  return start(Kind::Image, url, Handlers{{}, std::move(onDone)});
}

void CurlHttpClient::fireAndForget(const std::string& url) { start(Kind::Discard, url, Handlers{}); }

void CurlHttpClient::queueFailure(RequestId id, Kind kind, const std::string& why) {
  Completion c{id, {}, {}};
  if (kind == Kind::Image) {
    c.image = ImageResponse::failure(why);
  } else {
    c.text = HttpResponse::failure(why);
  }
  finished_.push_back(std::move(c));
}

RequestId CurlHttpClient::start(Kind kind, const std::string& url, Handlers handlers) {
  const RequestId id = nextId_++;
  if (kind != Kind::Discard) handlers_.emplace(id, std::move(handlers));

  if (!isHttpUrl(url)) {
    if (kind != Kind::Discard) queueFailure(id, kind, "refused address (only http and https are fetched): " + url);
    return id;
  }

  auto transfer = std::make_unique<Transfer>();
  transfer->id = id;
  transfer->kind = kind;
  transfer->imageLimits = options_.image;
  transfer->cap = kind == Kind::Image     ? options_.image.maxBytes
                  : kind == Kind::Discard ? options_.maxDiscardedBytes
                                          : options_.maxBodyBytes;
  transfer->easy = curl_easy_init();
  CURL* e = transfer->easy;
  if (e == nullptr) {
    if (kind != Kind::Discard) queueFailure(id, kind, "cannot create a request");
    return id;
  }

  static const auto write = +[](char* data, size_t size, size_t count, void* user) -> size_t {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (t->body.size() + bytes > t->cap) {
      t->overCap = true;
      return 0;  // aborts the transfer
    }
    if (t->kind != Kind::Discard) t->body.append(data, bytes);
    return bytes;
  };

  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, transfer.get());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, options_.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, options_.maxRedirects);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeout.count()));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.totalTimeout.count()));
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, options_.lowSpeedBytesPerSecond);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options_.lowSpeedWindow.count()));
  if (kind != Kind::Discard) {
    // Refuses at once when the announced length is over the cap.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->cap));
  }
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // the cap counts decoded bytes
  curl_easy_setopt(e, CURLOPT_USERAGENT, options_.userAgent.c_str());

  if (curl_multi_add_handle(asMulti(multi_), e) != CURLM_OK) {
    if (kind != Kind::Discard) queueFailure(id, kind, "cannot start the request");
    return id;
  }
  transfers_.emplace(id, std::move(transfer));
  return id;
}

bool CurlHttpClient::cancel(RequestId id) {
  bool found = handlers_.erase(id) != 0;
  if (auto it = transfers_.find(id); it != transfers_.end()) {
    curl_multi_remove_handle(asMulti(multi_), it->second->easy);
    transfers_.erase(it);
    found = true;
  }
  std::erase_if(finished_, [id](const Completion& c) { return c.id == id; });
  return found;
}

void CurlHttpClient::finish(Transfer& t, int code) {
  const auto rc = static_cast<CURLcode>(code);
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  if (t.kind == Kind::Discard) return;

  std::string why;
  if (rc == CURLE_OK) {
    // fine
  } else if ((rc == CURLE_WRITE_ERROR && t.overCap) || rc == CURLE_FILESIZE_EXCEEDED) {
    why = "answer is larger than " + sizeText(t.cap);
  } else {
    why = curl_easy_strerror(rc);
    if (t.errorBuffer[0] != '\0') why += std::string(": ") + t.errorBuffer;
  }

  if (t.kind == Kind::Text) {
    finished_.push_back({t.id, why.empty() ? HttpResponse::withStatus(status, std::move(t.body)) : HttpResponse::failure(why, status), {}});
    return;
  }
  if (!why.empty()) {
    finished_.push_back({t.id, {}, ImageResponse::failure(why, status)});
    return;
  }
  if (status < 200 || status > 299) {
    finished_.push_back({t.id, {}, ImageResponse::failure("HTTP status " + std::to_string(status), status)});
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
  if (decoder_.joinable()) return;
  // Loads the codecs here, on the calling thread, so the worker never races
  // another thread's first image load over SDL2_image's initialisation.
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  decoder_ = std::thread([this] { decoderLoop(); });
}

void CurlHttpClient::decoderLoop() {
  std::unique_lock lock(decodeMutex_);
  for (;;) {
    decodeWake_.wait(lock, [this] { return stopDecoder_ || !decodeJobs_.empty(); });
    if (stopDecoder_) return;
    DecodeJob job = std::move(decodeJobs_.front());
    decodeJobs_.pop_front();
    lock.unlock();

    std::string why;
    auto image = decodeImage(job.body, job.limits, &why);
    Completion c{job.id, {}, image ? ImageResponse::withImage(std::move(*image), job.status)
                                   : ImageResponse::failure(why, job.status)};
    lock.lock();
    decoded_.push_back(std::move(c));
  }
}

void CurlHttpClient::pump() {
  int running = 0;
  curl_multi_perform(asMulti(multi_), &running);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(asMulti(multi_), &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
    const int code = message->data.result;
    curl_multi_remove_handle(asMulti(multi_), message->easy_handle);
    if (t == nullptr) continue;
    const RequestId id = t->id;
    finish(*t, code);
    transfers_.erase(id);
  }

  std::vector<Completion> ready = std::move(finished_);
  finished_.clear();
  {
    std::lock_guard lock(decodeMutex_);
    for (auto& c : decoded_) ready.push_back(std::move(c));
    decoded_.clear();
  }

  // Handlers may start or cancel requests; those land in finished_ or on the
  // wire and are seen by the next pump.
  for (auto& c : ready) {
    auto it = handlers_.find(c.id);
    if (it == handlers_.end()) continue;  // cancelled
    Handlers h = std::move(it->second);
    handlers_.erase(it);
    if (h.text) h.text(std::move(c.text));
    if (h.image) h.image(std::move(c.image));
  }
}

std::size_t CurlHttpClient::pendingCount() const {
  const auto discards = std::count_if(transfers_.begin(), transfers_.end(),
                                      [](const auto& entry) { return entry.second->kind == Kind::Discard; });
  return handlers_.size() + static_cast<std::size_t>(discards);
}

}  // namespace cr::net
