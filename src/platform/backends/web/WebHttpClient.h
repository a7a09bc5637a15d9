// HTTP in the browser: emscripten_fetch (the page's XMLHttpRequest) driven from
// the main loop. Answers arrive between frames from the browser's event loop and
// are held; pump() runs their handlers, so a handler never runs inside the call
// that started its request. Images are decoded in pump() (the web build has one
// thread). Handlers and answers wait in the net layer's CompletionQueue, as
// the desktop client's do.
//
// The same bounds (HttpOptions) as the desktop client: http/https only, a total
// timeout, an abort when no byte arrives for the low-speed window, and the body
// caps, checked on every progress report while the body arrives (the announced
// length too) and again on the whole answer. The browser follows redirects itself
// and only to http/https; a page cannot lower its redirect limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/net/CompletionQueue.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpOptions.h"
#include "platform/net/ImageDecoder.h"

struct emscripten_fetch_t;

namespace cr::net {

class WebHttpClient final : public HttpClient {
 public:
  explicit WebHttpClient(HttpOptions options = {});
  ~WebHttpClient() override;
  WebHttpClient(const WebHttpClient&) = delete;
  WebHttpClient& operator=(const WebHttpClient&) = delete;

  RequestId get(const std::string& url, ResponseHandler onDone) override;
  RequestId getImage(const std::string& url, ImageHandler onDone) override;
  void fireAndForget(const std::string& url) override;
  bool cancel(RequestId id) override;
  void pump() override;
  std::size_t pendingCount() const override;

 private:
  enum class Kind { Text, Image, Discard };
  struct Transfer {
    WebHttpClient* client = nullptr;
    RequestId id = 0;
    Kind kind = Kind::Text;
    std::size_t cap = 0;
    ImageLimits imageLimits;
    emscripten_fetch_t* fetch = nullptr;
    double lastProgressMs = 0;
    std::uint64_t lastBytes = 0;
    std::string abortReason;  // set before the client closes the fetch itself
  };

  RequestId start(Kind kind, const std::string& url);
  void queueFailure(RequestId id, Kind kind, const std::string& why, long status = 0);
  void abort(Transfer& t, const std::string& why);
  static void onSuccess(emscripten_fetch_t* f);
  static void onError(emscripten_fetch_t* f);
  static void onProgress(emscripten_fetch_t* f);
  void done(Transfer& t, emscripten_fetch_t* f, bool success);

  HttpOptions options_;
  RequestId nextId_ = 1;
  std::map<RequestId, std::unique_ptr<Transfer>> transfers_;  // on the wire
  CompletionQueue completions_;                               // handlers and answers not yet delivered
};

}  // namespace cr::net
