/*
 * Runs each request as one browser fetch and holds its outcome until the main loop asks for it.
 * start() keeps a Transfer in transfers_ and gives its address to the fetch as user data; the
 * static callbacks follow it back to the client, where done() turns the result into an answer in
 * completions_. Refused and aborted requests reach the same queue through queueFailure(). pump()
 * has to be called regularly, since it ends stalled transfers and delivers answers. Ending a
 * transfer destroys its Transfer, so a reference to it is dead after abort() or done().
 */
#include "platform/backends/web/WebHttpClient.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace cr::net {

namespace {
std::string sizeText(std::size_t bytes) { return std::to_string(bytes) + " bytes"; }
}  // namespace

WebHttpClient::WebHttpClient(HttpOptions options) : options_(std::move(options)) {}

WebHttpClient::~WebHttpClient() {
  // Closing a fetch in flight calls its error handler at once, which drops the transfer.
  while (!transfers_.empty()) {
    auto it = transfers_.begin();
    // abort() returns at once for a transfer without a fetch and would leave it in the map, so
    // this loop would never end. Such an entry is erased directly.
    if (it->second->fetch == nullptr) {
      transfers_.erase(it);
      continue;
    }
    abort(*it->second, "client closed");
  }
}

// A refused address has its failure queued inside start(), before the handler is registered here.
// The id ties the two together, and the handler waits for pump() even then.
RequestId WebHttpClient::get(const std::string& url, ResponseHandler onDone) {
  const RequestId id = start(Kind::Text, url);
  completions_.expect(id, std::move(onDone));
  return id;
}

RequestId WebHttpClient::getImage(const std::string& url, ImageHandler onDone) {
  const RequestId id = start(Kind::Image, url);
  completions_.expect(id, std::move(onDone));
  return id;
}

void WebHttpClient::fireAndForget(const std::string& url) { start(Kind::Discard, url); }

// A Discard request has no handler, so its failure is dropped without a word.
void WebHttpClient::queueFailure(RequestId id, Kind kind, const std::string& why, long status) {
  if (kind == Kind::Image) {
    completions_.finish(id, ImageResponse::failure(why, status));
  } else if (kind == Kind::Text) {
    completions_.finish(id, HttpResponse::failure(why, status));
  }
}

RequestId WebHttpClient::start(Kind kind, const std::string& url) {
  const RequestId id = nextId_++;
  if (!isHttpUrl(url)) {
    queueFailure(id, kind, "refused address (only http and https are fetched): " + url);
    return id;
  }
  auto t = std::make_unique<Transfer>();
  t->client = this;
  t->id = id;
  t->kind = kind;
  t->imageLimits = options_.image;
  t->cap = kind == Kind::Image     ? options_.image.maxBytes
           : kind == Kind::Discard ? options_.maxDiscardedBytes
                                   : options_.maxBodyBytes;
  t->lastProgressMs = emscripten_get_now();

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(options_.totalTimeout.count());
  attr.userData = t.get();
  attr.onsuccess = &WebHttpClient::onSuccess;
  attr.onerror = &WebHttpClient::onError;
  attr.onprogress = &WebHttpClient::onProgress;
  // The map takes over the unique_ptr, but the Transfer itself stays at the same address, so both
  // this pointer and the fetch's userData remain valid after the move.
  Transfer* raw = t.get();
  transfers_.emplace(id, std::move(t));
  raw->fetch = emscripten_fetch(&attr, url.c_str());
  if (raw->fetch == nullptr) {
    transfers_.erase(id);
    queueFailure(id, kind, "cannot start the request");
  }
  return id;
}

// Clearing t.fetch before the close tells done() that the fetch is being freed here, so it is not
// closed twice. The handle is kept in a local because done() destroys `t` during the close.
void WebHttpClient::abort(Transfer& t, const std::string& why) {
  if (t.fetch == nullptr) return;
  t.abortReason = why;
  emscripten_fetch_t* f = t.fetch;
  t.fetch = nullptr;
  emscripten_fetch_close(f);  // runs onError for a fetch in flight, which sees abortReason
}

void WebHttpClient::onProgress(emscripten_fetch_t* f) {
  auto* t = static_cast<Transfer*>(f->userData);
  if (t == nullptr || t->fetch == nullptr) return;
  // The offset of the current chunk plus its size is the total received so far, whether or not the
  // chunk itself is kept. Only a change in that total counts as progress for the stall check in
  // pump().
  const std::uint64_t seen = f->dataOffset + f->numBytes;
  if (seen != t->lastBytes) {
    t->lastBytes = seen;
    t->lastProgressMs = emscripten_get_now();
  }
  // The announced length, or the bytes so far, over the cap end the transfer now.
  if (f->totalBytes > t->cap || seen > t->cap) t->client->abort(*t, "answer is larger than " + sizeText(t->cap));
}

void WebHttpClient::onSuccess(emscripten_fetch_t* f) {
  auto* t = static_cast<Transfer*>(f->userData);
  if (t != nullptr) t->client->done(*t, f, true);
}

void WebHttpClient::onError(emscripten_fetch_t* f) {
  auto* t = static_cast<Transfer*>(f->userData);
  if (t != nullptr) t->client->done(*t, f, false);
}

void WebHttpClient::done(Transfer& t, emscripten_fetch_t* f, bool success) {
  // Copied out because these are still needed after the erase below has destroyed `t`.
  const RequestId id = t.id;
  const Kind kind = t.kind;
  const ImageLimits limits = t.imageLimits;
  long status = static_cast<long>(f->status);
  std::string body;
  std::string error;  // empty: a complete answer
  if (!t.abortReason.empty()) {
    status = 0;
    error = t.abortReason;
  } else if (f->numBytes > t.cap) {
    error = "answer is larger than " + sizeText(t.cap);
  } else if (success || (f->status >= 100 && f->status < 600 && f->readyState == 4)) {
    // A complete answer: 2xx, or another status with its body (as the desktop client gives it).
    if (kind != Kind::Discard && f->data != nullptr) body.assign(f->data, static_cast<std::size_t>(f->numBytes));
  } else {
    // Status 0 marks a request that got no usable HTTP answer. An answer over the cap keeps its
    // real status instead.
    status = 0;
    error = f->statusText[0] != '\0' ? std::string("request failed: ") + f->statusText
                                     : std::string("request failed (network error, timeout or refused by the browser)");
  }
  // The fetch is freed here unless the client is closing it itself (abort), which frees it after.
  if (t.fetch != nullptr) {
    t.fetch = nullptr;
    // With no user data, a callback run by this close finds null and returns, so done() cannot be
    // entered a second time for the same transfer.
    f->userData = nullptr;
    emscripten_fetch_close(f);
  }
  transfers_.erase(id);  // `t` is gone from here on
  if (!error.empty()) {
    queueFailure(id, kind, error, status);
  } else if (kind == Kind::Text) {
    completions_.finish(id, HttpResponse::withStatus(status, std::move(body)));
  } else if (kind == Kind::Image && (status < 200 || status > 299)) {
    // An image needs a 2xx status: a 404 page is a failure with status 404 and is never decoded.
    // For Text the same 404 is delivered as an answer with its body.
    completions_.finish(id, ImageResponse::failure("HTTP status " + std::to_string(status), status));
  } else if (kind == Kind::Image) {
    // Decoded when it is delivered, in pump().
    completions_.finish(id, CompletionQueue::ImageMaker([body = std::move(body), limits, status] {
                          std::string why;
                          auto image = decodeImage(body, limits, &why);
                          return image ? ImageResponse::withImage(std::move(*image), status)
                                       : ImageResponse::failure(why, status);
                        }));
  }
}

// True when the request was still on the wire or its handler was still waiting. An answer that has
// arrived but was not yet pumped can therefore be cancelled too; a second cancel of the same id
// gives false.
bool WebHttpClient::cancel(RequestId id) {
  bool found = false;
  if (auto it = transfers_.find(id); it != transfers_.end()) {
    found = true;
    abort(*it->second, "cancelled");  // done() queues the answer and drops the transfer
    transfers_.erase(id);
  }
  // Has to follow the abort, which queues a "cancelled" answer. Dropped first, the id would leave
  // that answer behind in the queue.
  const bool expected = completions_.drop(id);  // the handler and the answer just queued
  return found || expected;
}

void WebHttpClient::pump() {
  // A transfer that received nothing for the low-speed window has stalled.
  const double now = emscripten_get_now();
  // The window is in seconds and the clock in milliseconds: a window of 30 gives 30000. The clock
  // starts in start(), so waiting for the first byte counts as well.
  const double window = static_cast<double>(options_.lowSpeedWindow.count()) * 1000.0;
  // Collected first because abort() erases from transfers_, which would invalidate the iterator of
  // the loop over it. The failures queued this way go out in the deliver() below, in the same
  // pump.
  std::vector<Transfer*> stalled;
  for (auto& [id, t] : transfers_)
    if (now - t->lastProgressMs > window) stalled.push_back(t.get());
  for (Transfer* t : stalled)
    abort(*t, "transfer stalled: no data for " + std::to_string(options_.lowSpeedWindow.count()) + " s");

  completions_.deliver();
}

std::size_t WebHttpClient::pendingCount() const {
  // Text and image requests are counted by their waiting handlers, so they stay pending until
  // delivered. Discards have no handler and are counted while on the wire.
  const auto discards = std::count_if(transfers_.begin(), transfers_.end(),
                                      [](const auto& entry) { return entry.second->kind == Kind::Discard; });
  return completions_.expected() + static_cast<std::size_t>(discards);
}

}  // namespace cr::net
