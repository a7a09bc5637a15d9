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
#include <vector>

#include "platform/net/CompletionQueue.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpOptions.h"
#include "platform/net/ImageDecoder.h"

namespace cr::net {

struct CurlApi;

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
  struct Decoded {
    RequestId id;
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

  RequestId start(Kind kind, const std::string& url);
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
  CompletionQueue completions_;                               // handlers and answers not yet delivered
  std::vector<Waiting> waiting_;                              // made while libcurl was loading

  // Image decoding on the worker thread.
  std::thread decoder_;
  mutable std::mutex decodeMutex_;
  std::condition_variable decodeWake_;
  std::deque<DecodeJob> decodeJobs_;
  std::vector<Decoded> decoded_;
  bool stopDecoder_ = false;
};

}  // namespace cr::net
