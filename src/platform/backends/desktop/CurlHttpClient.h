// The real HTTP client: one libcurl multi handle driven by pump() with
// curl_multi_perform (never a blocking wait), so a frame never stalls on the
// network. libcurl is loaded at run time (CurlLibrary.h): the first request
// starts loading it in the background; requests made meanwhile wait in the
// client and go out at the first pump after it is in, or fail with the reason
// when it cannot be loaded. Name lookups run in curl's resolver thread; images are decoded on
// one worker thread and handed back to pump(). Handlers run on the thread
// that calls pump().
//
// Every request is bounded: connect and total timeouts, an abort when the
// transfer stays below a minimum speed (a server that sends headers and then
// stalls), a body size cap checked while the body arrives, a redirect limit,
// and http/https only, redirects included.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/net/ImageDecoder.h"

namespace cr::net {

struct CurlApi;

struct HttpOptions {
  std::chrono::milliseconds connectTimeout{10000};  // to open the connection
  std::chrono::milliseconds totalTimeout{30000};    // whole request, redirects included
  long lowSpeedBytesPerSecond = 1;                  // abort when slower than this ...
  std::chrono::seconds lowSpeedWindow{10};          // ... for this long (whole seconds)
  std::size_t maxBodyBytes = 1u << 20;              // text answers, bytes after decompression
  std::size_t maxDiscardedBytes = 64u << 10;        // fire-and-forget answers are read up to this, then dropped
  ImageLimits image;                                // image answers: bytes and pixels
  long maxRedirects = 5;
  std::string userAgent = "ChillyRolls/1.0";
};

class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(HttpOptions options = {});
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  RequestId get(const std::string& url, ResponseHandler onDone) override;
  RequestId getImage(const std::string& url, ImageHandler onDone) override;
  void fireAndForget(const std::string& url) override;
  bool cancel(RequestId id) override;
  void pump() override;
  std::size_t pendingCount() const override;

  const HttpOptions& options() const { return options_; }
  // Applies to requests started afterwards.
  void setOptions(const HttpOptions& options) { options_ = options; }

 private:
  enum class Kind { Text, Image, Discard };
  struct Transfer;
  struct Handlers {
    ResponseHandler text;
    ImageHandler image;
  };
  struct Completion {
    RequestId id;
    HttpResponse text;
    ImageResponse image;
  };
  struct DecodeJob {
    RequestId id;
    long status;
    std::string body;
    ImageLimits limits;
  };

  enum class Library { Ready, Loading, Failed };
  struct Waiting {
    RequestId id;
    Kind kind;
    std::string url;
  };

  RequestId start(Kind kind, const std::string& url, Handlers handlers);
  void send(RequestId id, Kind kind, const std::string& url);
  void finish(Transfer& transfer, int curlCode);
  void queueFailure(RequestId id, Kind kind, const std::string& why);
  void startDecoder();
  void decoderLoop();
  Library library(std::string& why);  // Ready: libcurl loaded and the multi handle made

  HttpOptions options_;
  const CurlApi* api_ = nullptr;
  void* multi_ = nullptr;  // CURLM*, made at the first request
  RequestId nextId_ = 1;
  std::map<RequestId, std::unique_ptr<Transfer>> transfers_;  // on the wire
  std::unordered_map<RequestId, Handlers> handlers_;          // not yet delivered
  std::vector<Completion> finished_;                          // delivered by the next pump
  std::vector<Waiting> waiting_;                              // made while libcurl was loading

  // Image decoding on the worker thread.
  std::thread decoder_;
  mutable std::mutex decodeMutex_;
  std::condition_variable decodeWake_;
  std::deque<DecodeJob> decodeJobs_;
  std::vector<Completion> decoded_;
  bool stopDecoder_ = false;
};

}  // namespace cr::net
